// The raster kit's canvas: an RGBA image with anti-aliased shape filling.
//
// Shapes are signed distance functions (negative inside, in pixels), so every
// edge is anti-aliased the same way and shapes combine by min/max. Colours are
// straight (not premultiplied) RGBA floats 0..1 while drawing; pixels are
// stored as floats and quantised once when a file is written, which keeps
// layered drawing free of banding and the output deterministic.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forge {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha.
Color Hex(std::uint32_t rgb, float alpha = 1.0f);
Color Mix(Color a, Color b, float t);
Color Lighter(Color c, float amount);  // toward white
Color Darker(Color c, float amount);   // toward black

using Shape = std::function<float(float x, float y)>;  // signed distance, pixels
using Paint = std::function<Color(float x, float y)>;

// Shape constructors (coordinates in pixels; centres are continuous positions).
Shape Circle(float cx, float cy, float radius);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundBox(float x, float y, float width, float height, float radius);
Shape Segment(float x0, float y0, float x1, float y1, float halfWidth);
Shape Polygon(std::vector<float> xy);  // x0, y0, x1, y1, ...
Shape Star(float cx, float cy, float outer, float inner, int points, float turnDegrees = 0);
Shape Grow(Shape shape, float amount);  // positive grows, negative shrinks
Shape Ring(Shape shape, float halfWidth);
Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Moved(Shape shape, float dx, float dy);

Paint Solid(Color c);
Paint Vertical(Color top, Color bottom, float y0, float y1);
Paint Horizontal(Color left, Color right, float x0, float x1);
Paint Radial(Color inner, Color outer, float cx, float cy, float radius);

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);
    // Source-over blend of c, its alpha scaled by coverage.
    void Blend(int x, int y, Color c, float coverage = 1.0f);

    void Fill(Color c);
    void FillPaint(const Paint& paint);
    // Fills shape with paint, anti-aliased over one pixel; only pixels in the
    // box (x0, y0)-(x1, y1) are visited (the whole image when the box is empty).
    void FillShape(const Shape& shape, const Paint& paint, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0);
    void FillShape(const Shape& shape, Color c, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0)
    {
        FillShape(shape, Solid(c), x0, y0, x1, y1);
    }
    // Draws src over this image with its top-left at (x, y), alpha scaled by opacity.
    void Draw(const Image& src, int x, int y, float opacity = 1.0f);
    // Draws src tinted (rgb multiplied) over this image.
    void DrawTinted(const Image& src, int x, int y, Color tint);

    Image Mirrored() const;                // left-right mirror image
    Image Half() const;                    // 2x2 box filter; odd sizes round up
    Image Scaled(int width, int height) const;  // area filter
    Image Sub(int x, int y, int width, int height) const;
    // Alpha of every pixel as a coverage mask.
    std::vector<float> Alpha() const;

    // 8-bit RGBA bytes, rounded.
    std::vector<std::uint8_t> Bytes() const;
    // True when every pixel is opaque (the file can be written without alpha).
    bool Opaque() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
};

// A coverage mask (0..1 per pixel) of the same size scheme as an image.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> value;

    float At(int x, int y) const
    {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0.0f : value[static_cast<std::size_t>(y * width + x)];
    }
};

// Largest coverage within radius: the mask grown by radius pixels, with soft edges.
Mask Dilate(const Mask& mask, float radius);
// Paints the mask into the image at (x, y).
void DrawMask(Image& image, const Mask& mask, int x, int y, const Paint& paint);

// 24-bit uncompressed BMP bytes (alpha dropped).
std::vector<std::uint8_t> EncodeBmp(const Image& image);

}  // namespace forge
