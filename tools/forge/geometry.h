// The geometry kit: named parts made of triangles, built from boxes, ramps,
// parametric surfaces (cylinders, spheres, hemispheres, tori, tubes, funnels)
// and profiles extruded along a spline (ribbons, banked curves, half-pipes,
// rails).
//
// Conventions every primitive keeps:
// - left-handed, y up; a triangle (a, b, c) faces the side that
//   (b - a) x (c - a) points to (the side drawn and collided with);
// - parametric surfaces face dP/du x dP/dv and get smooth normals from the
//   surface itself; boxes and ramps get flat normals;
// - with a tile size, texture coordinates are a planar projection of the
//   world position along the face's main axis, divided by the tile size, so
//   every floor in a level tiles at the same scale whatever its shape
//   (sweeps along a spline use distances along and across instead);
// - no triangle of zero area is ever emitted (poles and pinched ends drop
//   their empty triangles).
// A part's name carries the region prefixes and flags the engine reads
// ("N:", "E:", "T:", "O:", "N:GLASS", "(NOSHADOW)", "(WANTZ)", "(NOCOLLIDE)").
// Pure data: nothing here writes files (see world_kit.h).
#pragma once

#include "world/mesh_formats.h"
#include "world/ase_format.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace forge {

struct P3 {
    float x = 0, y = 0, z = 0;
};
inline P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 operator*(P3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline P3 operator*(float s, P3 a) { return a * s; }
float Dot(P3 a, P3 b);
P3 Cross(P3 a, P3 b);
float Length(P3 a);
P3 Normalised(P3 a);  // (0, 1, 0) for a zero vector
P3 Lerp(P3 a, P3 b, float t);

// A rigid placement with scale: p' = R (S p) + t.
struct Xform {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    P3 t;

    P3 Apply(P3 p) const;
    static Xform Translate(P3 offset);
    static Xform Scale(float sx, float sy, float sz);
    static Xform RotateX(float degrees);
    static Xform RotateY(float degrees);
    static Xform RotateZ(float degrees);
    // first this, then next
    Xform Then(const Xform& next) const;
};

meshfile::MaterialRecord Colour(float r, float g, float b, float a = 1.0f, float shine = 0.0f);
meshfile::MaterialRecord Textured(std::string_view texture, float r = 1, float g = 1, float b = 1, float a = 1.0f);

using Tri = meshfile::AseFace;

struct Part {
    std::string name;
    meshfile::MaterialRecord material;
    std::vector<Tri> faces;
};

// How a surface gets its texture coordinates.
struct Mapping {
    float tile = 0;    // > 0: planar projection, one repeat per `tile` units
    float uScale = 1;  // tile == 0: u = surface u x uScale
    float vScale = 1;  //            v = surface v x vScale
};

struct SurfaceOptions {
    Xform place;
    Mapping mapping;
    bool flip = false;    // face -(dP/du x dP/dv) (the inside of a closed surface)
    bool smooth = true;   // normals from the surface; false: one flat normal per triangle
};

class Assembly {
public:
    Part& Add(std::string name, meshfile::MaterialRecord material);
    Part* Find(std::string_view name);
    std::deque<Part>& Parts() { return parts_; }
    const std::deque<Part>& Parts() const { return parts_; }
    std::size_t TriangleCount() const;

private:
    std::deque<Part> parts_;  // a deque: parts keep their addresses as more are added
};

// ---- primitives (each appends to one part)
// A triangle with its flat normal.
void AddTriangle(Part& part, P3 a, P3 b, P3 c, const Mapping& mapping);
// A planar quad a-b-c-d (two triangles a b c, a c d).
void AddQuad(Part& part, P3 a, P3 b, P3 c, P3 d, const Mapping& mapping);
// The six outward faces of an axis-aligned box, then placed.
void AddBox(Part& part, P3 min, P3 max, const Mapping& mapping, const Xform& place = {});
// A solid wedge under a sloped top: the top runs from height y0 at z0 to y1 at
// z1 over x in [x0, x1]; the underside is at `base`.
void AddRamp(Part& part, float x0, float x1, float z0, float z1, float y0, float y1, float base,
             const Mapping& mapping, const Xform& place = {});
// A parametric surface sampled on an nu x nv grid of cells over u, v in [0, 1].
void AddSurface(Part& part, int nu, int nv, const std::function<P3(float u, float v)>& at,
                const SurfaceOptions& options);
// Axis y, from y = 0 to height; open tube with optional caps. flip shows the inside.
void AddCylinder(Part& part, float radius, float height, int segments, bool caps, const SurfaceOptions& options);
// A cone frustum (funnel) from radius r0 at y = 0 to r1 at height.
void AddFunnel(Part& part, float r0, float r1, float height, int segments, const SurfaceOptions& options);
// An ellipsoid with radii (rx, ry, rz) about the origin; v from the top (0) to the bottom (1).
void AddSphere(Part& part, P3 radii, int slices, int stacks, const SurfaceOptions& options);
// The upper half of a sphere (y >= 0), open at the bottom.
void AddHemisphere(Part& part, float radius, int slices, int stacks, const SurfaceOptions& options);
// A torus about the y axis: ring radius R, tube radius r.
void AddTorus(Part& part, float ringRadius, float tubeRadius, int ringSegments, int tubeSegments,
              const SurfaceOptions& options);
// A disc in the plane y = 0 facing up, of the given radius.
void AddDisc(Part& part, float radius, int segments, const SurfaceOptions& options);

// ---- splines and extrusions
// A Catmull-Rom spline through control points (ends repeated), evaluated by a
// parameter t in [0, 1] spread evenly over the segments.
class Spline {
public:
    explicit Spline(std::vector<P3> points);
    P3 At(float t) const;
    P3 Tangent(float t) const;  // unit
    float LengthEstimate(int samples = 200) const;
    const std::vector<P3>& Points() const { return points_; }

private:
    std::vector<P3> points_;
};

// One run of a profile: points across the path as (side, up) offsets, where
// side is along the path's right vector. A run is one surface of its part.
struct ProfileRun {
    Part* part = nullptr;
    std::vector<std::pair<float, float>> points;
};

struct ExtrudeOptions {
    int samples = 32;                          // cells along the path
    Mapping mapping;                           // usually a tile size (see Extrude)
    std::function<float(float t)> bank;        // degrees of roll about the path (positive lifts the right edge); none: 0
    std::function<float(float t)> widthScale;  // scales the side offsets; none: 1
};

// Sweeps each run along the spline, its cells spread evenly by arc length.
// A run going from left to right across the path faces up; walls going down
// on the left face the path's inside. With a tile size, texture coordinates
// are distances along the path and across the run over the tile size.
void Extrude(const Spline& path, const std::vector<ProfileRun>& runs, const ExtrudeOptions& options);
// A round rail of radius r along the spline.
void AddRail(Part& part, const Spline& path, float radius, int samples, int sides, const Mapping& mapping);

// Arc of `steps` segments from angle a0 to a1 (degrees, 0 = +side, 90 = up) around (cs, cu).
std::vector<std::pair<float, float>> ProfileArc(float cs, float cu, float radius, float a0, float a1, int steps);

// Twice the area of the triangle; zero-area triangles are degenerate.
float TwiceArea(const meshfile::MeshVertex& a, const meshfile::MeshVertex& b, const meshfile::MeshVertex& c);

}  // namespace forge
