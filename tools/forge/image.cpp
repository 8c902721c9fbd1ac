// Raster kit canvas; see image.h.
#include "image.h"

#include <algorithm>
#include <cmath>

namespace forge {
namespace {

// Draws antialiased 2D pictures in floating-point RGBA and turns them into bytes or a BMP. A shape
// is a function giving a signed distance in pixels, negative inside, and the combinators build new
// shapes by wrapping others; a paint is a function from position to colour. FillShape evaluates
// both at pixel centres, turns distance into coverage and hands the result to Blend, through which
// the drawing and mask routines also pass. Colours are stored with straight alpha, so code that
// averages pixels weights them by alpha and divides it out again. Row 0 is the top of the picture.
constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

// Takes red from the top byte of 0xRRGGBB, so 0xFF8000 gives r = 1, g = 128 / 255 = 0.502, b = 0.
// Bits above the low 24 are ignored; alpha comes only from the argument.
Color Hex(std::uint32_t rgb, float alpha)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Interpolates alpha along with the colour channels. t is not clamped here, so the gradient paints
// clamp it before calling; a t outside 0..1 extrapolates.
Color Mix(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white target carries c's own alpha, so mixing moves only the colour and leaves opacity as it
// was. Darker does the same with black.
Color Lighter(Color c, float amount) { return Mix(c, {1, 1, 1, c.a}, amount); }
Color Darker(Color c, float amount) { return Mix(c, {0, 0, 0, c.a}, amount); }

Shape Circle(float cx, float cy, float radius)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

// At the centre this gives minus the smaller radius. Scaling by the smaller radius may understate
// the distance but never overstates it, which the block skipping in FillShape relies on: with rx =
// 10, ry = 4, a point 15 to the right of the centre gives (1.5 - 1) * 4 = 2, while the true
// distance is 5.
Shape Ellipse(float cx, float cy, float rx, float ry)
{
    // Scaled-circle approximation; exact enough for edges of a pixel or two.
    const float scale = std::min(rx, ry);
    return [=](float x, float y) {
        const float dx = (x - cx) / rx;
        const float dy = (y - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1.0f) * scale;
    };
}

// x, y is the top-left corner. The box is shrunk by the radius on each side to a core rectangle,
// measured from its centre, and the final subtraction grows it back with rounded corners. The
// radius should not exceed half the shorter side, or the core's half extents go negative.
Shape RoundBox(float x, float y, float width, float height, float radius)
{
    const float cx = x + width / 2;
    const float cy = y + height / 2;
    const float hx = width / 2 - radius;
    const float hy = height / 2 - radius;
    return [=](float px, float py) {
        const float qx = std::fabs(px - cx) - hx;
        const float qy = std::fabs(py - cy) - hy;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // Outside the core the first term is the distance and the second is 0; inside it the first
        // is 0 and the second is the negative distance to the nearest core side.
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Shape Segment(float x0, float y0, float x1, float y1, float halfWidth)
{
    return [=](float px, float py) {
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        const float len2 = dx * dx + dy * dy;
        // t is the position of the nearest point along the line, 0 at the start and 1 at the end.
        // Clamping it gives the stroke round ends. A zero-length segment takes t = 0 and becomes a
        // dot of radius halfWidth.
        float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
        t = Clamp01(t);
        return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - halfWidth;
    };
}

// xy holds x, y pairs; the last point joins the first, so the outline needs no repeated point. The
// size comes from the nearest edge and the sign from an even-odd crossing count, so winding
// direction does not matter and doubly enclosed areas count as outside. An empty list never enters
// the loop and yields 1e30, far outside everywhere.
Shape Polygon(std::vector<float> xy)
{
    return [xy = std::move(xy)](float px, float py) {
        const std::size_t n = xy.size() / 2;
        float best = 1e30f;
        bool inside = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = xy[2 * i], yi = xy[2 * i + 1];
            const float xj = xy[2 * j], yj = xy[2 * j + 1];
            const float dx = xj - xi, dy = yj - yi;
            const float len2 = dx * dx + dy * dy;
            float t = len2 > 0 ? ((px - xi) * dx + (py - yi) * dy) / len2 : 0;
            t = Clamp01(t);
            best = std::min(best, std::hypot(px - (xi + t * dx), py - (yi + t * dy)));
            // Counts edges crossed by a ray going right from the point. The strict comparison on
            // both ends makes a vertex shared by two edges count consistently, and it rejects
            // horizontal edges, so the division by yj - yi never sees zero.
            if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi)) {
                inside = !inside;
            }
        }
        return inside ? -best : best;
    };
}

Shape Star(float cx, float cy, float outer, float inner, int points, float turnDegrees)
{
    std::vector<float> xy;
    for (int i = 0; i < points * 2; ++i) {
        // Vertices alternate between outer and inner radius, half a point apart: 5 points give 10
        // vertices at 36 degree steps. Since y grows downward, the -90 puts the first tip straight
        // up when turnDegrees is 0.
        const float angle = (turnDegrees - 90.0f) * kPi / 180.0f + static_cast<float>(i) * kPi / static_cast<float>(points);
        const float radius = (i % 2 == 0) ? outer : inner;
        xy.push_back(cx + radius * std::cos(angle));
        xy.push_back(cy + radius * std::sin(angle));
    }
    return Polygon(std::move(xy));
}

// Lowering the distance moves the outline outward by amount pixels; a negative amount shrinks the
// shape.
Shape Grow(Shape shape, float amount)
{
    return [=](float x, float y) { return shape(x, y) - amount; };
}

// Folding the distance at the outline leaves a band on both sides of it, so the stroke is 2 *
// halfWidth wide in total: with halfWidth 2, points from 2 inside to 2 outside are covered.
Shape Ring(Shape shape, float halfWidth)
{
    return [=](float x, float y) { return std::fabs(shape(x, y)) - halfWidth; };
}

Shape Union(Shape a, Shape b)
{
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Intersect(Shape a, Shape b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// Negating b swaps its inside and outside, so this is the intersection of a with everything not in
// b.
Shape Subtract(Shape a, Shape b)
{
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

// Shifts the query point back rather than the shape forward, so a shape at the origin appears at
// (dx, dy).
Shape Moved(Shape shape, float dx, float dy)
{
    return [=](float x, float y) { return shape(x - dx, y - dy); };
}

Paint Solid(Color c)
{
    return [=](float, float) { return c; };
}

Paint Vertical(Color top, Color bottom, float y0, float y1)
{
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint Horizontal(Color left, Color right, float x0, float x1)
{
    return [=](float x, float) { return Mix(left, right, Clamp01((x - x0) / (x1 - x0))); };
}

Paint Radial(Color inner, Color outer, float cx, float cy, float radius)
{
    return [=](float x, float y) { return Mix(inner, outer, Clamp01(std::hypot(x - cx, y - cy) / radius)); };
}

Image::Image(int width, int height, Color fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
{
}

// Does no bounds check, unlike Set and Blend, so callers must keep x and y inside the image.
Color Image::At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

void Image::Set(int x, int y, Color c)
{
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
    }
}

// Source-over compositing with straight alpha; pixels outside the image are dropped, so callers
// may draw across the edges.
void Image::Blend(int x, int y, Color c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const float sa = Clamp01(c.a * coverage);
    if (sa <= 0) {
        return;
    }
    Color& d = pixels_[static_cast<std::size_t>(y * width_ + x)];
    // The weighted sum is divided by the resulting alpha to return to straight colour.
    // Half-covered white over opaque black gives alpha 1 and grey 0.5; over a fully transparent
    // pixel it gives pure white at alpha 0.5, with nothing of the hidden colour mixed in.
    const float outA = sa + d.a * (1 - sa);
    if (outA <= 0) {
        d = {0, 0, 0, 0};
        return;
    }
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / outA;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / outA;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / outA;
    d.a = outA;
}

void Image::Fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c); }

// Blends rather than overwrites, so translucent paint lets the existing picture show through.
void Image::FillPaint(const Paint& paint)
{
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Blend(x, y, paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        }
    }
}

void Image::FillShape(const Shape& shape, const Paint& paint, int x0, int y0, int x1, int y1)
{
    // An empty or reversed rectangle means the whole image. This test must come before the
    // clipping below: a real rectangle lying entirely off the image then becomes empty and draws
    // nothing instead of filling everything.
    if (x1 <= x0 || y1 <= y0) {
        x0 = 0;
        y0 = 0;
        x1 = width_;
        y1 = height_;
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    // Shapes are distance bounds, so an 8 x 8 block whose centre lies farther
    // out than the block's half diagonal (plus the anti-aliasing rim) is empty.
    constexpr int kBlock = 8;
    for (int by = y0; by < y1; by += kBlock) {
        for (int bx = x0; bx < x1; bx += kBlock) {
            const int ex = std::min(bx + kBlock, x1);
            const int ey = std::min(by + kBlock, y1);
            const float centreX = (static_cast<float>(bx) + static_cast<float>(ex)) / 2;
            const float centreY = (static_cast<float>(by) + static_cast<float>(ey)) / 2;
            // Half the diagonal of an 8 x 8 block is 5.66 and the rim adds 0.5, so 6.16 is the
            // farthest that matters and 6.5 leaves a margin. Shapes that overstate their distance
            // would lose blocks here.
            if (shape(centreX, centreY) > 6.5f) {
                continue;
            }
            for (int y = by; y < ey; ++y) {
                for (int x = bx; x < ex; ++x) {
                    const float px = static_cast<float>(x) + 0.5f;
                    const float py = static_cast<float>(y) + 0.5f;
                    // Coverage falls from 1 to 0 across one pixel centred on the outline: distance
                    // -0.5 gives 1, 0 gives 0.5, and 0.5 or more gives 0.
                    const float coverage = Clamp01(0.5f - shape(px, py));
                    if (coverage > 0) {
                        Blend(x, y, paint(px, py), coverage);
                    }
                }
            }
        }
    }
}

void Image::Draw(const Image& src, int x, int y, float opacity)
{
    for (int sy = 0; sy < src.height_; ++sy) {
        for (int sx = 0; sx < src.width_; ++sx) {
            Blend(x + sx, y + sy, src.At(sx, sy), opacity);
        }
    }
}

// Multiplies each channel by the tint, so white artwork takes on the tint colour, black stays
// black, and the tint's alpha acts as overall opacity.
void Image::DrawTinted(const Image& src, int x, int y, Color tint)
{
    for (int sy = 0; sy < src.height_; ++sy) {
        for (int sx = 0; sx < src.width_; ++sx) {
            Color c = src.At(sx, sy);
            Blend(x + sx, y + sy, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
    }
}

Image Image::Mirrored() const
{
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            out.Set(width_ - 1 - x, y, At(x, y));
        }
    }
    return out;
}

Image Image::Half() const
{
    // Odd sizes round up and never reach 0: a width of 5 becomes 3.
    const int w = std::max(1, (width_ + 1) / 2);
    const int h = std::max(1, (height_ + 1) / 2);
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            int count = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // At an odd edge the last column or row is read twice instead of reading
                    // outside: with width 5, output column 2 averages column 4 with itself.
                    const int sx = std::min(2 * x + dx, width_ - 1);
                    const int sy = std::min(2 * y + dy, height_ - 1);
                    const Color c = At(sx, sy);
                    // Average with alpha weighting so transparent pixels do not darken edges.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                    ++count;
                }
            }
            // Colour is divided by the summed alpha but alpha by the sample count, so one opaque
            // red pixel among three clear ones gives pure red at alpha 0.25.
            out.Set(x, y, a > 0 ? Color{r / a, g / a, b / a, a / static_cast<float>(count)} : Color{0, 0, 0, 0});
        }
    }
    return out;
}

Image Image::Scaled(int width, int height) const
{
    Image out(width, height);
    const float sx = static_cast<float>(width_) / static_cast<float>(width);
    const float sy = static_cast<float>(height_) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const int ya = static_cast<int>(static_cast<float>(y) * sy);
        // Each output pixel averages the source rows from ya up to yb. Shrinking 10 rows to 4
        // gives the spans 0-2, 2-5, 5-7 and 7-10, with no gap or overlap. The minimum of one row
        // makes enlarging repeat the nearest source pixel.
        const int yb = std::max(ya + 1, std::min(height_, static_cast<int>(static_cast<float>(y + 1) * sy)));
        for (int x = 0; x < width; ++x) {
            const int xa = static_cast<int>(static_cast<float>(x) * sx);
            const int xb = std::max(xa + 1, std::min(width_, static_cast<int>(static_cast<float>(x + 1) * sx)));
            float r = 0, g = 0, b = 0, a = 0;
            int count = 0;
            for (int yy = ya; yy < yb && yy < height_; ++yy) {
                for (int xx = xa; xx < xb && xx < width_; ++xx) {
                    const Color c = At(xx, yy);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                    ++count;
                }
            }
            if (count > 0 && a > 0) {
                out.Set(x, y, {r / a, g / a, b / a, a / static_cast<float>(count)});
            }
        }
    }
    return out;
}

Image Image::Sub(int x, int y, int width, int height) const
{
    Image out(width, height);
    for (int yy = 0; yy < height; ++yy) {
        for (int xx = 0; xx < width; ++xx) {
            // The requested rectangle may reach beyond the image; pixels there keep the fill that
            // out was created with.
            if (x + xx >= 0 && y + yy >= 0 && x + xx < width_ && y + yy < height_) {
                out.Set(xx, yy, At(x + xx, y + yy));
            }
        }
    }
    return out;
}

std::vector<float> Image::Alpha() const
{
    std::vector<float> alpha(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        alpha[i] = pixels_[i].a;
    }
    return alpha;
}

// Four bytes per pixel in the order R, G, B, A, top row first. Values are clamped, then rounded to
// nearest, so 0.5 becomes 128.
std::vector<std::uint8_t> Image::Bytes() const
{
    std::vector<std::uint8_t> bytes(pixels_.size() * 4);
    auto quantise = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        bytes[i * 4 + 0] = quantise(pixels_[i].r);
        bytes[i * 4 + 1] = quantise(pixels_[i].g);
        bytes[i * 4 + 2] = quantise(pixels_[i].b);
        bytes[i * 4 + 3] = quantise(pixels_[i].a);
    }
    return bytes;
}

bool Image::Opaque() const
{
    // The threshold is half a byte step below 1, matching the rounding in Bytes: a pixel counts as
    // opaque when its alpha would be stored as 255.
    return std::all_of(pixels_.begin(), pixels_.end(), [](const Color& c) { return c.a >= 1.0f - 0.5f / 255.0f; });
}

// Grows the mask by taking, at each pixel, the largest weighted value within the radius. The
// result keeps the input's size, so growth past the border is cut off and the caller needs to
// leave a margin.
Mask Dilate(const Mask& mask, float radius)
{
    const int pad = static_cast<int>(std::ceil(radius)) + 1;
    Mask out;
    out.width = mask.width;
    out.height = mask.height;
    out.value.assign(mask.value.size(), 0.0f);
    // Offsets inside the disc with a soft rim weight.
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -pad; dy <= pad; ++dy) {
        for (int dx = -pad; dx <= pad; ++dx) {
            const float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
            // With radius 2, offsets at distance 1 weigh 1, at distance 2 weigh 0.5, and at 2.24
            // weigh 0.26, which keeps the grown edge soft.
            const float weight = Clamp01(radius + 0.5f - d);
            if (weight > 0) {
                taps.push_back({dx, dy, weight});
            }
        }
    }
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            float best = 0;
            for (const Tap& tap : taps) {
                // Near the border the taps ask for coordinates outside the mask, so this relies on
                // Mask::At accepting them.
                best = std::max(best, mask.At(x + tap.dx, y + tap.dy) * tap.weight);
                if (best >= 1.0f) {
                    break;
                }
            }
            out.value[static_cast<std::size_t>(y * mask.width + x)] = best;
        }
    }
    return out;
}

// The paint is evaluated at image coordinates, not mask coordinates, so a gradient runs
// continuously across several masks drawn with the same paint.
void DrawMask(Image& image, const Mask& mask, int x, int y, const Paint& paint)
{
    for (int my = 0; my < mask.height; ++my) {
        for (int mx = 0; mx < mask.width; ++mx) {
            const float coverage = mask.value[static_cast<std::size_t>(my * mask.width + mx)];
            if (coverage > 0) {
                image.Blend(x + mx, y + my,
                            paint(static_cast<float>(x + mx) + 0.5f, static_cast<float>(y + my) + 0.5f), coverage);
            }
        }
    }
}

std::vector<std::uint8_t> EncodeBmp(const Image& image)
{
    const int width = image.Width();
    const int height = image.Height();
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
    // The pixels follow a 14-byte file header and a 40-byte info header, 54 bytes together; the
    // same 54 is written below as the pixel offset.
    const std::uint32_t fileBytes = 54 + pixelBytes;
    std::vector<std::uint8_t> out;
    out.reserve(fileBytes);
    // Multi-byte fields are written low byte first, as the format requires, whatever the machine's
    // own byte order.
    auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(fileBytes);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));  // positive: rows bottom up
    u16(1);
    u16(24);
    u32(0);
    u32(pixelBytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    const std::vector<std::uint8_t> rgba = image.Bytes();
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            // Rows go out from the bottom to match the positive height, and each pixel as B, G, R.
            // Alpha is dropped without compositing, so a transparent pixel shows its stored
            // colour.
            const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

}  // namespace forge
