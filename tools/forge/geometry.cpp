// The geometry kit (see geometry.h for its conventions).
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace forge {
namespace {

// Builds triangle meshes in code: vector and transform helpers, materials, a list of named parts,
// and functions that append faces to a part. Flat pieces go from AddBox and AddRamp through
// AddQuad to AddTriangle. Curved ones hand AddSurface a function from (u, v) in 0 to 1 to a point,
// and it samples that function as a grid. Both roads end in Emit, which drops triangles with next
// to no area. Corner order decides which side faces out, as the normal is the cross product of the
// edges. Extrude and AddRail sweep a shape along a Spline using the frame that Frame works out.
constexpr float kPi = 3.14159265358979f;
constexpr float kMinTwiceArea = 1e-4f;

float Radians(float degrees) { return degrees * kPi / 180.0f; }

meshfile::MeshVertex Vertex(P3 p, P3 n, float u, float v)
{
    // Filled by position, so this order must match the order of the fields in MeshVertex:
    // position, normal, then texture coordinates.
    return {p.x, p.y, p.z, n.x, n.y, n.z, u, v};
}

P3 PositionOf(const meshfile::MeshVertex& v) { return {v.x, v.y, v.z}; }

// Planar texture coordinates of a point on a face with normal n.
void Project(const Mapping& mapping, P3 p, P3 n, float& u, float& v)
{
    // The axis the face looks along most is dropped and the other two give the coordinates. Ties
    // go to y first and then x, so a slope of exactly 45 degrees is mapped like a floor.
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Tile is the size of one texture repeat in world units and must not be zero; callers check
    // that it is positive. With tile 4, the floor point x 8, z 2 gets u 2 and v 0.5.
    const float s = 1.0f / mapping.tile;
    if (ay >= ax && ay >= az) {
        u = p.x * s;
        v = p.z * s;
    } else if (ax >= az) {
        u = p.z * s;
        // Negated so that v grows downwards on walls.
        v = -p.y * s;
    } else {
        u = p.x * s;
        v = -p.y * s;
    }
}

void Emit(Part& part, const meshfile::MeshVertex& a, const meshfile::MeshVertex& b, const meshfile::MeshVertex& c)
{
    // The surface builders count on this: at a pole, a tip or a disc's centre one edge of a cell
    // shrinks to a point, and the empty triangle is thrown away here.
    if (TwiceArea(a, b, c) < kMinTwiceArea) return;
    part.faces.push_back({a, b, c});
}

}  // namespace

float Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(P3 a) { return std::sqrt(Dot(a, a)); }
P3 Normalised(P3 a)
{
    const float l = Length(a);
    // A vector without length has no direction. It comes back as straight up instead of dividing
    // by zero, so callers that must tell the cases apart have to check the length first, as
    // AddSurface does.
    return l > 1e-12f ? a * (1.0f / l) : P3{0, 1, 0};
}
P3 Lerp(P3 a, P3 b, float t) { return a + (b - a) * t; }

float TwiceArea(const meshfile::MeshVertex& a, const meshfile::MeshVertex& b, const meshfile::MeshVertex& c)
{
    // The length of the cross product is the area of the parallelogram on the two edges, twice
    // that of the triangle. Not halving it saves a step, but limits compared with it must be
    // doubled too.
    return Length(Cross(PositionOf(b) - PositionOf(a), PositionOf(c) - PositionOf(a)));
}

// ---------------------------------------------------------------- Xform

P3 Xform::Apply(P3 p) const
{
    // Points are columns: the matrix acts first and the offset is added after it. This is for
    // positions only, since a direction must not pick up the offset.
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
}

Xform Xform::Translate(P3 offset)
{
    // This and the builders below set only the entries that differ from the identity, which they
    // expect a new Xform to be.
    Xform x;
    x.t = offset;
    return x;
}

Xform Xform::Scale(float sx, float sy, float sz)
{
    // A negative factor on one axis or on all three mirrors the shape, which reverses the corner
    // order of its triangles and turns them inside out.
    Xform x;
    x.m[0][0] = sx;
    x.m[1][1] = sy;
    x.m[2][2] = sz;
    return x;
}

Xform Xform::RotateX(float degrees)
{
    // A positive angle turns +y towards +z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
    const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    Xform x;
    x.m[1][1] = c;
    x.m[1][2] = -s;
    x.m[2][1] = s;
    x.m[2][2] = c;
    return x;
}

Xform Xform::RotateY(float degrees)
{
    // A positive angle turns +z towards +x. The signs of the sines are the other way round from
    // RotateX because the axes follow each other in a cycle.
    const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    Xform x;
    x.m[0][0] = c;
    x.m[0][2] = s;
    x.m[2][0] = -s;
    x.m[2][2] = c;
    return x;
}

Xform Xform::RotateZ(float degrees)
{
    // A positive angle turns +x towards +y.
    const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    Xform x;
    x.m[0][0] = c;
    x.m[0][1] = -s;
    x.m[1][0] = s;
    x.m[1][1] = c;
    return x;
}

Xform Xform::Then(const Xform& next) const
{
    // The result applies this transform first and next second, hence next's matrix on the left.
    // The order matters: moving by 1 along x and then doubling takes the origin to x = 2, while
    // doubling first and then moving takes it to x = 1.
    Xform out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float sum = 0;
            for (int k = 0; k < 3; ++k) sum += next.m[r][k] * m[k][c];
            out.m[r][c] = sum;
        }
    out.t = next.Apply(t);
    return out;
}

// ---------------------------------------------------------------- materials

meshfile::MaterialRecord Colour(float r, float g, float b, float a, float shine)
{
    meshfile::MaterialRecord m;
    m.diffuse = {r, g, b, a};
    m.ambient = {r, g, b, a};
    m.specular = {shine, shine, shine, a};
    m.emissive = {0, 0, 0, a};
    // The highlight exponent is set only when there is some shine; a matt material gets zero for
    // both.
    m.power = shine > 0 ? 40.0f : 0.0f;
    return m;
}

meshfile::MaterialRecord Textured(std::string_view texture, float r, float g, float b, float a)
{
    meshfile::MaterialRecord m = Colour(r, g, b, a);
    m.texture = std::string(texture);
    return m;
}

// ---------------------------------------------------------------- Assembly

Part& Assembly::Add(std::string name, meshfile::MaterialRecord material)
{
    parts_.push_back({std::move(name), std::move(material), {}});
    // The reference points into parts_. Whether it may be kept across another Add depends on that
    // container leaving its elements in place when it grows.
    return parts_.back();
}

Part* Assembly::Find(std::string_view name)
{
    // Names are not checked for duplicates in Add, so the part added first wins.
    for (Part& part : parts_)
        if (part.name == name) return &part;
    return nullptr;
}

std::size_t Assembly::TriangleCount() const
{
    std::size_t count = 0;
    for (const Part& part : parts_) count += part.faces.size();
    return count;
}

// ---------------------------------------------------------------- flat primitives

void AddTriangle(Part& part, P3 a, P3 b, P3 c, const Mapping& mapping)
{
    // The normal points at the viewer who sees a, b, c run clockwise. Swapping two corners turns
    // the face over.
    const P3 n = Normalised(Cross(b - a, c - a));
    meshfile::MeshVertex v[3];
    const P3 corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        float u = 0, w = 0;
        if (mapping.tile > 0) Project(mapping, corners[i], n, u, w);
        v[i] = Vertex(corners[i], n, u, w);
    }
    // Without a tile size the corners take three corners of a unit square, (0, 0), (1, 0) and (1,
    // 1), times the scales. AddQuad uses the same layout for its first triangle.
    if (mapping.tile <= 0) {  // a unit square over the corners
        v[1].u = mapping.uScale;
        v[2].u = mapping.uScale;
        v[2].v = mapping.vScale;
    }
    Emit(part, v[0], v[1], v[2]);
}

void AddQuad(Part& part, P3 a, P3 b, P3 c, P3 d, const Mapping& mapping)
{
    // With tiling, each half takes its own normal and is projected from its positions, so the
    // pattern runs on across the diagonal when both halves face the same way.
    if (mapping.tile > 0) {
        AddTriangle(part, a, b, c, mapping);
        AddTriangle(part, a, c, d, mapping);
        return;
    }
    // One normal, from the first three corners, serves both halves, so the four corners should lie
    // in one plane and a, b and c must not fall on one line.
    const P3 n = Normalised(Cross(b - a, c - a));
    const meshfile::MeshVertex va = Vertex(a, n, 0, 0), vb = Vertex(b, n, mapping.uScale, 0),
                               vc = Vertex(c, n, mapping.uScale, mapping.vScale), vd = Vertex(d, n, 0, mapping.vScale);
    Emit(part, va, vb, vc);
    Emit(part, va, vc, vd);
}

void AddBox(Part& part, P3 lo, P3 hi, const Mapping& mapping, const Xform& place)
{
    // Corners are placed before the faces are built, so normals and tiled texture follow the final
    // position. lo must be below hi on each axis; exchanging them on one axis turns the box inside
    // out.
    auto p = [&](float x, float y, float z) { return place.Apply({x, y, z}); };
    // Each face listed clockwise as seen from outside.
    AddQuad(part, p(lo.x, hi.y, lo.z), p(lo.x, hi.y, hi.z), p(hi.x, hi.y, hi.z), p(hi.x, hi.y, lo.z), mapping);  // top
    AddQuad(part, p(lo.x, lo.y, lo.z), p(hi.x, lo.y, lo.z), p(hi.x, lo.y, hi.z), p(lo.x, lo.y, hi.z), mapping);  // bottom
    AddQuad(part, p(lo.x, lo.y, lo.z), p(lo.x, hi.y, lo.z), p(hi.x, hi.y, lo.z), p(hi.x, lo.y, lo.z), mapping);  // -z
    AddQuad(part, p(hi.x, lo.y, hi.z), p(hi.x, hi.y, hi.z), p(lo.x, hi.y, hi.z), p(lo.x, lo.y, hi.z), mapping);  // +z
    AddQuad(part, p(lo.x, lo.y, hi.z), p(lo.x, hi.y, hi.z), p(lo.x, hi.y, lo.z), p(lo.x, lo.y, lo.z), mapping);  // -x
    AddQuad(part, p(hi.x, lo.y, lo.z), p(hi.x, hi.y, lo.z), p(hi.x, hi.y, hi.z), p(hi.x, lo.y, hi.z), mapping);  // +x
}

void AddRamp(Part& part, float x0, float x1, float z0, float z1, float y0, float y1, float base,
             const Mapping& mapping, const Xform& place)
{
    // The corner order below needs z0 to be the smaller. Heights are swapped along with the ends
    // they belong to: z 10 to 0 with heights 5 to 0 becomes z 0 to 10 with heights 0 to 5. The x
    // values get no such swap, so pass x0 below x1.
    if (z1 < z0) {
        std::swap(z0, z1);
        std::swap(y0, y1);
    }
    auto p = [&](float x, float y, float z) { return place.Apply({x, y, z}); };
    AddQuad(part, p(x0, y0, z0), p(x0, y1, z1), p(x1, y1, z1), p(x1, y0, z0), mapping);        // top
    AddQuad(part, p(x0, base, z0), p(x1, base, z0), p(x1, base, z1), p(x0, base, z1), mapping);  // bottom
    // If the low end lies at base level this face has no height and Emit drops it, which leaves a
    // wedge.
    AddQuad(part, p(x0, base, z0), p(x0, y0, z0), p(x1, y0, z0), p(x1, base, z0), mapping);      // -z
    AddQuad(part, p(x1, base, z1), p(x1, y1, z1), p(x0, y1, z1), p(x0, base, z1), mapping);      // +z
    AddQuad(part, p(x0, base, z1), p(x0, y1, z1), p(x0, y0, z0), p(x0, base, z0), mapping);      // -x
    AddQuad(part, p(x1, base, z0), p(x1, y0, z0), p(x1, y1, z1), p(x1, base, z1), mapping);      // +x
}

// ---------------------------------------------------------------- surfaces

void AddSurface(Part& part, int nu, int nv, const std::function<P3(float, float)>& at, const SurfaceOptions& options)
{
    nu = std::max(nu, 1);
    nv = std::max(nv, 1);
    // Called once for each grid point's position and at least four more times for its normal, so
    // the function passed in should depend on u and v alone. As the points are already placed,
    // normals come out right under uneven scaling too.
    auto world = [&](float u, float v) { return options.place.Apply(at(u, v)); };
    // The smooth normal: dP/du x dP/dv, stepping inward where a derivative vanishes (poles, tips).
    auto normal = [&](float u, float v) {
        const float h = 1e-3f;
        for (float shift : {0.0f, 0.01f, 0.03f}) {
            const float vs = v < 0.5f ? v + shift : v - shift;
            const float us = u < 0.5f ? u + shift : u - shift;
            // At the borders the step is cut to stay within 0 to 1, leaving a one-sided
            // difference. Its shorter length does no harm, because only the direction is used.
            const float u0 = std::max(0.0f, us - h), u1 = std::min(1.0f, us + h);
            const float v0 = std::max(0.0f, vs - h), v1 = std::min(1.0f, vs + h);
            const P3 du = world(u1, vs) - world(u0, vs);
            const P3 dv = world(us, v1) - world(us, v0);
            const P3 n = Cross(du, dv);
            // At a sphere's pole all u give the same point, so the first try yields nothing. The
            // next looks 0.01 further in, where the surface has width again and nearly the same
            // direction.
            if (Length(n) > 1e-9f) {
                const P3 unit = Normalised(n);
                return options.flip ? unit * -1.0f : unit;
            }
        }
        return P3{0, 1, 0};
    };
    // Stored row by row, nu + 1 points to a row. On a closed shape the first and last column share
    // positions but are kept apart, since u is 0 at one and uScale at the other. With nu 8 and nv
    // 4 there are 45 points, and column 2 of row 1 is number 11.
    std::vector<meshfile::MeshVertex> grid(static_cast<std::size_t>((nu + 1) * (nv + 1)));
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            const float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
            grid[static_cast<std::size_t>(j * (nu + 1) + i)] =
                Vertex(world(u, v), normal(u, v), u * options.mapping.uScale, v * options.mapping.vScale);
        }
    auto corner = [&](int i, int j) { return grid[static_cast<std::size_t>(j * (nu + 1) + i)]; };
    auto triangle = [&](meshfile::MeshVertex a, meshfile::MeshVertex b, meshfile::MeshVertex c) {
        // Exchanging two corners reverses the face, matching the reversed smooth normals in the
        // grid. It has to come before the flat normal is taken, so that this one turns as well.
        if (options.flip) std::swap(b, c);
        const P3 pa = PositionOf(a), pb = PositionOf(b), pc = PositionOf(c);
        const P3 flat = Normalised(Cross(pb - pa, pc - pa));
        // The corners are copies, so changing normals and texture here leaves the neighbouring
        // triangles alone.
        for (meshfile::MeshVertex* vertex : {&a, &b, &c}) {
            if (!options.smooth) {
                vertex->nx = flat.x;
                vertex->ny = flat.y;
                vertex->nz = flat.z;
            }
            // Projected along the triangle's own normal even when shading is smooth. Using each
            // corner's normal could choose different planes within one triangle and smear the
            // texture across it.
            if (options.mapping.tile > 0) Project(options.mapping, PositionOf(*vertex), flat, vertex->u, vertex->v);
        }
        Emit(part, a, b, c);
    };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // Both triangles run the same way round, so their cross product agrees with dP/du x
            // dP/dv. In a sphere's top row this first one is empty and in the bottom row the
            // second.
            triangle(corner(i, j), corner(i + 1, j), corner(i, j + 1));
            triangle(corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
        }
}

void AddCylinder(Part& part, float radius, float height, int segments, bool caps, const SurfaceOptions& options)
{
    // u around (clockwise from above so that the outside faces out), v up.
    AddSurface(part, segments, 1,
               [&](float u, float v) {
                   const float a = -u * 2 * kPi;
                   return P3{radius * std::cos(a), v * height, radius * std::sin(a)};
               },
               options);
    // Each cap is moved into place on the cylinder first and then follows its placement. The
    // bottom one is turned half round the x axis so that it faces down. Flip is carried over, so a
    // cylinder turned inwards has its caps turned too.
    if (caps) {
        SurfaceOptions top = options;
        top.place = Xform::Translate({0, height, 0}).Then(options.place);
        top.smooth = false;
        AddDisc(part, radius, segments, top);
        SurfaceOptions bottom = options;
        bottom.place = Xform::RotateX(180).Then(options.place);
        bottom.smooth = false;
        AddDisc(part, radius, segments, bottom);
    }
}

void AddFunnel(Part& part, float r0, float r1, float height, int segments, const SurfaceOptions& options)
{
    AddSurface(part, segments, 1,
               [&](float u, float v) {
                   const float a = -u * 2 * kPi;
                   // The radius goes straight from r0 at the bottom to r1 at the top; zero at
                   // either end gives a cone. Both ends stay open.
                   const float r = r0 + (r1 - r0) * v;
                   return P3{r * std::cos(a), v * height, r * std::sin(a)};
               },
               options);
}

void AddSphere(Part& part, P3 radii, int slices, int stacks, const SurfaceOptions& options)
{
    AddSurface(part, slices, stacks,
               [&](float u, float v) {
                   // v runs from the top pole down to the bottom one. Because that is opposite to
                   // the cylinder, u has to run the other way round as well, without the minus
                   // sign, to keep the outside facing out.
                   const float a = u * 2 * kPi, b = v * kPi;
                   return P3{radii.x * std::sin(b) * std::cos(a), radii.y * std::cos(b), radii.z * std::sin(b) * std::sin(a)};
               },
               options);
}

void AddHemisphere(Part& part, float radius, int slices, int stacks, const SurfaceOptions& options)
{
    AddSurface(part, slices, stacks,
               [&](float u, float v) {
                   // Only a quarter turn from the pole, so it stops at the equator, y = 0, and is
                   // open there.
                   const float a = u * 2 * kPi, b = v * kPi * 0.5f;
                   return P3{radius * std::sin(b) * std::cos(a), radius * std::cos(b), radius * std::sin(b) * std::sin(a)};
               },
               options);
}

void AddTorus(Part& part, float ringRadius, float tubeRadius, int ringSegments, int tubeSegments,
              const SurfaceOptions& options)
{
    AddSurface(part, ringSegments, tubeSegments,
               [&](float u, float v) {
                   const float a = -u * 2 * kPi, b = v * 2 * kPi;
                   // The ring lies flat around the y axis. ringRadius should exceed tubeRadius, or
                   // the tube runs through itself in the middle.
                   const float r = ringRadius + tubeRadius * std::cos(b);
                   return P3{r * std::cos(a), tubeRadius * std::sin(b), r * std::sin(a)};
               },
               options);
}

void AddDisc(Part& part, float radius, int segments, const SurfaceOptions& options)
{
    // u around, v from the rim (0) to the centre (1); the centre row collapses and drops its empty half.
    SurfaceOptions flat = options;
    AddSurface(part, segments, 1,
               [&](float u, float v) {
                   const float a = -u * 2 * kPi;
                   // At the centre the radius is zero and moving round changes nothing, so the
                   // normal there comes from the inward step in AddSurface.
                   const float r = radius * (1 - v);
                   return P3{r * std::cos(a), 0, r * std::sin(a)};
               },
               flat);
}

// ---------------------------------------------------------------- splines

Spline::Spline(std::vector<P3> points) : points_(std::move(points)) {}

P3 Spline::At(float t) const
{
    if (points_.empty()) return {};
    if (points_.size() == 1) return points_[0];
    const int segments = static_cast<int>(points_.size()) - 1;
    const float s = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
    // At t = 1 the whole part of s would name a segment past the end, so the last one is used with
    // f = 1. With five points, t = 0.6 gives s = 2.4: segment 2, 0.4 of the way along.
    const int i = std::min(static_cast<int>(s), segments - 1);
    const float f = s - static_cast<float>(i);
    // Beyond the ends the end point is repeated, so the first and last segments need no formula of
    // their own.
    auto point = [&](int k) { return points_[static_cast<std::size_t>(std::clamp(k, 0, segments))]; };
    const P3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    const float f2 = f * f, f3 = f2 * f;
    // The Catmull-Rom curve. It passes through every point: f = 0 leaves p1 and f = 1 leaves p2,
    // while p0 and p3 only shape the bend.
    return (p1 * 2.0f + (p2 - p0) * f + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * f2 + (p1 * 3.0f - p0 - p2 * 3.0f + p3) * f3) *
           0.5f;
}

P3 Spline::Tangent(float t) const
{
    const float h = 1e-3f;
    // One-sided at the ends of the path. A path with fewer than two points has no direction, and
    // Normalised then answers straight up.
    const float t0 = std::max(0.0f, t - h), t1 = std::min(1.0f, t + h);
    return Normalised(At(t1) - At(t0));
}

float Spline::LengthEstimate(int samples) const
{
    float length = 0;
    // Adds up straight chords, so the sum falls short of the true length on bends and gets closer
    // with more samples. Zero samples give zero.
    for (int i = 0; i < samples; ++i)
        length += Length(At(static_cast<float>(i + 1) / samples) - At(static_cast<float>(i) / samples));
    return length;
}

std::vector<std::pair<float, float>> ProfileArc(float cs, float cu, float radius, float a0, float a1, int steps)
{
    std::vector<std::pair<float, float>> points;
    // Gives steps + 1 points, both ends included, so steps must be at least 1. Centre (0, 5),
    // radius 5, from -90 to 0 degrees in 2 steps gives (0, 0), about (3.54, 1.46), and (5, 5).
    for (int i = 0; i <= steps; ++i) {
        const float a = Radians(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps));
        points.push_back({cs + radius * std::cos(a), cu + radius * std::sin(a)});
    }
    return points;
}

namespace {

// The path's frame at t: right and up, with the bank applied.
void Frame(const Spline& path, float t, const ExtrudeOptions& options, P3& right, P3& up)
{
    const P3 forward = path.Tangent(t);
    // Right is level because it is taken from the world's up. A path must not run straight up or
    // down, where this product vanishes and gives no sideways direction.
    right = Normalised(Cross(P3{0, 1, 0}, forward));
    up = Normalised(Cross(forward, right));
    const float bank = options.bank ? Radians(options.bank(t)) : 0.0f;
    // Both turned axes are worked out before either is stored, as each needs the unbanked pair.
    const P3 r = right * std::cos(bank) + up * std::sin(bank);  // positive bank lifts the right edge
    const P3 u = up * std::cos(bank) - right * std::sin(bank);
    right = r;
    up = u;
}

}  // namespace

namespace {

// Spline parameters at even steps of arc length, so that a sweep's cells and its texture are spread evenly.
class ArcLength {
public:
    explicit ArcLength(const Spline& path)
    {
        constexpr int kSamples = 512;
        // The table starts at zero and never decreases, which the binary search in ParameterAt
        // needs. It holds 513 entries, one for each sample border.
        lengths_.push_back(0);
        for (int i = 1; i <= kSamples; ++i)
            lengths_.push_back(lengths_.back() + Length(path.At(static_cast<float>(i) / kSamples) -
                                                        path.At(static_cast<float>(i - 1) / kSamples)));
    }
    float Total() const { return lengths_.back(); }
    // The parameter t at which the path has run the fraction f of its length.
    float ParameterAt(float f) const
    {
        const float target = std::clamp(f, 0.0f, 1.0f) * Total();
        const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), target);
        // At least 1, so that there is an entry before it even when the target is zero.
        const std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - lengths_.begin()));
        if (i >= lengths_.size()) return 1.0f;
        const float span = lengths_[i] - lengths_[i - 1];
        // A stretch without length, such as doubled points, would divide by zero; its start is
        // used instead.
        const float within = span > 0 ? (target - lengths_[i - 1]) / span : 0.0f;
        // Back from table position to parameter: halfway between entries 128 and 129 is 128.5 /
        // 512, about 0.251.
        return (static_cast<float>(i - 1) + within) / static_cast<float>(lengths_.size() - 1);
    }

private:
    std::vector<float> lengths_;
};

}  // namespace

void Extrude(const Spline& path, const std::vector<ProfileRun>& runs, const ExtrudeOptions& options)
{
    const ArcLength arc(path);
    for (const ProfileRun& run : runs) {
        // A run without a part or with fewer than two points has no surface and is passed over;
        // the others are still built.
        if (run.part == nullptr || run.points.size() < 2) continue;
        const int across = static_cast<int>(run.points.size()) - 1;
        float runLength = 0;
        for (std::size_t k = 1; k < run.points.size(); ++k)
            runLength += std::hypot(run.points[k].first - run.points[k - 1].first, run.points[k].second - run.points[k - 1].second);
        SurfaceOptions surface;
        // Texture coordinates run along the path and across the profile by distance, so a curved sweep tiles
        // at the same scale as a flat floor without seams where its faces turn.
        surface.mapping = options.mapping;
        // The tile size becomes a count of repeats and is itself set to 0, which stops AddSurface
        // from projecting. A path 40 long with a profile 8 wide and tile 4 repeats 10 times along
        // and 2 across.
        if (options.mapping.tile > 0) surface.mapping = {0, arc.Total() / options.mapping.tile, runLength / options.mapping.tile};
        // One row of cells for each profile segment, so the grid lines fall on the profile's
        // points and its corners stay sharp in outline. A profile listed from left to right faces
        // up, since forward x right is up.
        AddSurface(*run.part, options.samples, across,
                   [&](float u, float v) {
                       const float t = arc.ParameterAt(u);
                       P3 right, up;
                       Frame(path, t, options, right, up);
                       const float s = v * static_cast<float>(across);
                       // At v = 1 the last segment is used with f = 1, which keeps k + 1 inside
                       // the profile.
                       const int k = std::min(static_cast<int>(s), across - 1);
                       const float f = s - static_cast<float>(k);
                       const auto& a = run.points[static_cast<std::size_t>(k)];
                       const auto& b = run.points[static_cast<std::size_t>(k + 1)];
                       // Widens sideways only; heights stay as listed. Like the bank, it is asked
                       // with the spline's parameter t and not with the share of length travelled.
                       const float width = options.widthScale ? options.widthScale(t) : 1.0f;
                       const float side = (a.first + (b.first - a.first) * f) * width;
                       const float height = a.second + (b.second - a.second) * f;
                       return path.At(t) + right * side + up * height;
                   },
                   surface);
    }
}

void AddRail(Part& part, const Spline& path, float radius, int samples, int sides, const Mapping& mapping)
{
    SurfaceOptions surface;
    surface.mapping = mapping;
    ExtrudeOptions frame;
    AddSurface(part, samples, sides,
               [&](float u, float v) {
                   P3 right, up;
                   // Takes u directly as the spline parameter, unlike Extrude, so rings lie closer
                   // together where the path's points do.
                   Frame(path, u, frame, right, up);
                   // Negative so that the tube's outside faces out. The two ends are left open.
                   const float a = -v * 2 * kPi;
                   return path.At(u) + right * (radius * std::cos(a)) + up * (radius * std::sin(a));
               },
               surface);
}

}  // namespace forge
