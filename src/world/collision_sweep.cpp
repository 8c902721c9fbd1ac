// The swept-sphere tests of SphereCollider: tree walk, embedded overlap, face, vertex and edge sweeps, and the
// triangle helpers they share. Everything below works in ellipsoid space (the body is a unit sphere).
#include <algorithm>
#include <cmath>
#include <optional>

#include "math/transform_math.h"
#include "world/collision_mesh.h"
#include "world/physics_body.h"
#include "world/sphere_collider.h"

namespace {

// A motion or a cross product shorter than this is treated as zero.
constexpr float kParallelEpsilon = 1e-12f;

// First intersection of the ray origin + t * dir (dir unit length) with the unit sphere around centre, or
// nothing when the ray's line misses it. t may be negative (the origin lies inside or past the sphere).
std::optional<float> RayUnitSphere(const Vector3& origin, const Vector3& dir, const Vector3& centre) {
    // Puts the ray into |w + t * dir| = 1, which gives t * t + 2bt + c = 0 because dir has unit
    // length, and takes the smaller root. From (0, 3, 0) along (0, -1, 0) to a sphere at the
    // origin: b = -3, c = 8, disc = 1, so t = 3 - 1 = 2.
    const Vector3 w = origin - centre;
    const float b = w.Dot(dir);
    const float c = w.LengthSquared() - 1.0f;
    const float disc = b * b - c;
    if (disc < 0.0f) {
        return std::nullopt;
    }
    return -b - std::sqrt(disc);
}

// Nearest point to p on the segment a..b.
Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = ab.LengthSquared();
    // Both ends at the same place would divide by zero below; written this way round, the test
    // also catches a NaN length.
    if (!(len2 > 0.0f)) {
        return a;
    }
    const float t = std::clamp((p - a).Dot(ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

Vector3 DivideBy(const Vector3& v, const Vector3& r) { return {v.x / r.x, v.y / r.y, v.z / r.z}; }
Vector3 MultiplyBy(const Vector3& v, const Vector3& r) { return {v.x * r.x, v.y * r.y, v.z * r.z}; }

// Inclusive on every side: boxes that merely touch count as overlapping.
bool BoxesOverlap(const BoundingBox& a, const Vector3& bMin, const Vector3& bMax) {
    return a.min.x <= bMax.x && a.max.x >= bMin.x && a.min.y <= bMax.y && a.max.y >= bMin.y &&
           a.min.z <= bMax.z && a.max.z >= bMin.z;
}

// A face is outside the swept box when all three corners lie beyond one side of it on one axis.
bool FaceOutsideBox(const CollisionFace& face, const Vector3& lo, const Vector3& hi) {
    // Conservative: a face lying diagonally past a corner of the box is kept although it misses
    // it, and the exact tests then reject it.
    const Vector3* c = face.corner;
    if (c[0].x < lo.x && c[1].x < lo.x && c[2].x < lo.x) return true;
    if (c[0].x > hi.x && c[1].x > hi.x && c[2].x > hi.x) return true;
    if (c[0].y < lo.y && c[1].y < lo.y && c[2].y < lo.y) return true;
    if (c[0].y > hi.y && c[1].y > hi.y && c[2].y > hi.y) return true;
    if (c[0].z < lo.z && c[1].z < lo.z && c[2].z < lo.z) return true;
    if (c[0].z > hi.z && c[1].z > hi.z && c[2].z > hi.z) return true;
    return false;
}

}  // namespace

// Cross(n, edge) points into the triangle from each edge. Reversing the winding flips both n and
// the edges, so either winding works. Any offset of x along n drops out of the dot product, so x
// is judged by its projection onto the plane. The small negative limit lets points on an edge
// count as inside, so two faces sharing an edge leave no gap between them.
bool PointInTriangle(const Vector3& x, const Vector3 tri[3]) {
    const Vector3 n = Cross(tri[1] - tri[0], tri[2] - tri[0]);
    for (int i = 0; i < 3; ++i) {
        const Vector3& start = tri[i];
        const Vector3 edge = tri[(i + 1) % 3] - start;
        if (Cross(n, edge).Dot(x - start) < -0.000001f) {
            return false;
        }
    }
    return true;
}

// Looks at the three edges and not at the interior, so a point that projects inside the triangle
// has to be dealt with first, as IsEmbedded does.
Vector3 SphereCollider::ClosestPointOnTriangle(const Vector3& p, const Vector3 tri[3]) const {
    const Vector3 c01 = ClosestOnSegment(p, tri[0], tri[1]);
    const Vector3 c12 = ClosestOnSegment(p, tri[1], tri[2]);
    const Vector3 c20 = ClosestOnSegment(p, tri[2], tri[0]);
    const float d01 = (p - c01).LengthSquared();
    const float d12 = (p - c12).LengthSquared();
    const float d20 = (p - c20).LengthSquared();
    if (d01 < d12 && d01 < d20) {
        return c01;
    }
    if (d01 > d12 && d12 < d20) {
        return c12;
    }
    return c20;
}

bool SphereCollider::IsEmbedded(const Vector3& p, const Vector3 tri[3], const Vector3& normal,
                                Vector3& closest) const {
    const float d = std::fabs(normal.Dot(p) - normal.Dot(tri[0]));
    // The body has radius 1 here, so a plane farther than 1 from its centre cannot touch it.
    if (d > 1.0f) {
        return false;
    }
    const Vector3 q = p - normal * d;
    if (PointInTriangle(q, tri)) {
        closest = q;
        return true;
    }
    closest = ClosestPointOnTriangle(p, tri);
    return (closest - p).Length() <= 1.0f;
}

// The first point of the sphere to reach the plane from its front is the one straight behind the
// normal, s = origin - normal, so the sweep becomes a ray from s. This needs a unit normal. For
// the plane y = 0 with normal (0, 1, 0), origin (0, 3, 0) and direction (0, -1, 0): s = (0, 2, 0),
// denom = -1 and t = (0 - 2) / -1 = 2, touching at (0, 0, 0).
bool SphereCollider::SweepFace(const CollisionMove& move, const Vector3 tri[3], const Vector3& normal,
                               CollisionResult& result) const {
    const Vector3 s = move.origin - normal;
    const float denom = normal.Dot(move.direction);
    // Motion parallel to the plane gets no closer to it, and the division below would blow up.
    // Edges and vertices can still be hit and have their own tests.
    if (std::fabs(denom) < kParallelEpsilon) {
        return false;
    }
    const float t = (normal.Dot(tri[0]) - normal.Dot(s)) / denom;
    // Below zero, s is already past the plane; above move.length, the contact lies beyond this
    // pass.
    if (t < 0.0f || t > move.length) {
        return false;
    }
    const Vector3 hit = s + move.direction * t;
    if (!PointInTriangle(hit, tri)) {
        return false;
    }
    result.feature = ContactFeature::Face;
    result.distance = t;
    result.point = hit;
    result.normal = normal;
    return true;
}

// Turns the problem round: instead of moving the sphere to the corner, a ray leaves the corner
// against the motion and meets the resting sphere at s. The ray's length equals the distance the
// sphere travels before touching.
bool SphereCollider::SweepVertex(const CollisionMove& move, const Vector3& corner, const Vector3& normal,
                                 CollisionResult& result) const {
    const std::optional<float> t = RayUnitSphere(corner, -move.direction, move.origin);
    if (!t || *t < 0.0f || *t > move.length) {
        return false;
    }
    const Vector3 s = corner - move.direction * *t;
    // s lies on the unit sphere, so this vector from s to the centre already has unit length.
    const Vector3 contactNormal = move.origin - s;
    // A contact normal pointing against the face normal means the corner would be reached from
    // behind the face.
    if (normal.Dot(contactNormal) < 0.0f) {
        return false;
    }
    result.feature = ContactFeature::Vertex;
    result.distance = *t;
    result.point = corner;
    result.normal = contactNormal;
    return true;
}

// Works in the plane spanned by the edge and the motion. That plane cuts the sphere in a circle; h
// is the circle's point facing the edge line, and moving h along the motion until it meets the
// line gives the contact. With the edge from (0, 0, -1) to (0, 0, 1), centre (0, 3, 0) and motion
// (0, -5, 0): g = (0, 0, 0), h = (0, 2, 0), w = (0, 1, 0) and tPrime = 2.
bool SphereCollider::SweepEdge(const CollisionMove& move, const Vector3& e1, const Vector3& e2, const Vector3& f,
                               const Vector3& normal, CollisionResult& result) const {
    const Vector3& p = move.origin;
    const Vector3 e = e2 - e1;
    const Vector3 across = Cross(e, -move.motion);
    // An edge without length, or motion parallel to it, spans no plane. The squared length is
    // compared here, so the cut-off is a cross product of length 1e-6.
    if (across.LengthSquared() < kParallelEpsilon) {
        return false;
    }
    const Vector3 m = Vec3Normalize(across);
    const float planeDistance = m.Dot(p) - m.Dot(e1);
    // The sphere does not reach the plane, and moving within the plane's direction cannot change
    // that.
    if (std::fabs(planeDistance) > 1.0f) {
        return false;
    }
    const Vector3 r = p - m * planeDistance;
    const float e2len = e.LengthSquared();
    // Foot of the perpendicular from r on the endless line through the edge; whether the contact
    // lies between the ends is checked last.
    const Vector3 g = e1 + e * ((r - e1).Dot(e) / e2len);
    // The centre projects onto the line itself, which leaves no direction for u.
    if (g == r) {
        return false;
    }
    const Vector3 u = Vec3Normalize(g - r);
    const std::optional<float> t = RayUnitSphere(g, -u, p);
    // The ray's line passes through r, at most 1 from the centre, so a miss can come only from
    // rounding when the plane barely touches the sphere.
    if (!t) {
        return false;
    }
    const Vector3 h = g - u * *t;
    const Vector3 w = p - h;
    // A contact normal leaning towards the opposite corner f belongs to the inside of the face
    // rather than this edge; one against the face normal comes from behind.
    if (w.Dot(f - e1) > 0.0f || normal.Dot(w) < 0.0f) {
        return false;
    }
    const float denom = w.Dot(move.direction);
    if (std::fabs(denom) < kParallelEpsilon) {
        return false;
    }
    const float tPrime = (w.Dot(e1) - w.Dot(h)) / denom;
    if (tPrime < 0.0f || tPrime > move.length) {
        return false;
    }
    const Vector3 onLine = h + move.direction * tPrime;
    // The two differences point opposite ways between the ends. On an edge from 0 to 2, the point
    // 1 gives 1 * -1 = -1 and passes, while 3 gives 3 * 1 = 3 and is rejected.
    if ((onLine - e1).Dot(onLine - e2) > 0.0f) {
        return false;
    }
    result.feature = ContactFeature::Edge;
    result.distance = tPrime;
    result.point = onLine;
    result.normal = w;
    return true;
}

// The result is not cleared here: it carries the best contact from mesh to mesh, and one already
// in it competes with the new ones. The cached frame depends on the move, so it is emptied at the
// start and switched off again at the end.
void SphereCollider::TestMeshes(const CollisionMove& move, CollisionResult& result) {
    frameCache.active = true;
    frameCache.filled = false;
    for (const CollisionMesh* mesh : meshes) {
        if (mesh != nullptr) {
            CollideWithNode(*mesh, move, result);
        }
    }
    frameCache.active = false;
}

// An entry matches on both address and matrix values, so a transform that has moved since gets a
// new inverse. Slots are reused in turn, so the returned reference holds only until its slot is
// overwritten. A matrix without an inverse is remembered too, as an empty optional.
const std::optional<Matrix4>& SphereCollider::InverseOf(const Matrix& transform) {
    for (const InverseEntry& entry : inverses) {
        if (entry.transform == &transform && entry.raw == transform.Raw()) {
            return entry.inverse;
        }
    }
    InverseEntry& entry = inverses[nextInverse];
    nextInverse = (nextInverse + 1) % inverses.size();
    entry.transform = &transform;
    entry.raw = transform.Raw();
    entry.inverse = MatrixInverse(entry.raw);
    return entry.inverse;
}

void SphereCollider::CollideWithNode(const CollisionMesh& node, const CollisionMove& move,
                                     CollisionResult& result) {
    // A group's own box is not tested; culling starts at the leaves.
    if (node.IsGroup()) {
        for (const auto& child : node.Children()) {
            CollideWithNode(*child, move, result);
        }
        return;
    }
    const std::vector<CollisionObject>& objects = node.Objects();
    if (objects.empty()) {
        return;
    }

    // The swept box in the node's local frame. Every node of a tree shares one transform, so within one
    // TestMeshes call the frame is worked out once per transform and reused for the following nodes.
    const Matrix* transform = node.Transform();
    if (!frameCache.active || !frameCache.filled || frameCache.transform != transform) {
        LocalFrame& frame = frameCache;
        frame.transform = transform;
        frame.filled = true;
        frame.invertible = true;
        // Back from ellipsoid space to world units, since the node's transform and boxes know
        // nothing of the body's radii.
        Vector3 centre = MultiplyBy(move.origin, move.radii);
        Vector3 motion = MultiplyBy(move.motion, move.radii);
        if (transform != nullptr) {
            frame.toWorld = transform->Raw();
            const std::optional<Matrix4>& inverse = InverseOf(*transform);
            frame.invertible = inverse.has_value();
            if (inverse) {
                frame.toLocal = *inverse;
                TransformPoint(frame.toLocal, centre);
                // The motion is a displacement, so the transform's translation must not be added
                // to it.
                TransformNormal(frame.toLocal, motion);
            }
        }
        // The radius is taken as the largest of the three so that a rotated frame still holds the whole
        // swept ellipsoid.
        const float r = std::max({move.radii.x, move.radii.y, move.radii.z});
        const Vector3 end = centre + motion;
        frame.lo = Vector3(std::min(centre.x, end.x) - r - 0.01f, std::min(centre.y, end.y) - r - 0.01f,
                           std::min(centre.z, end.z) - r - 0.01f);
        frame.hi = Vector3(std::max(centre.x, end.x) + r + 0.01f, std::max(centre.y, end.y) + r + 0.01f,
                           std::max(centre.z, end.z) + r + 0.01f);
    }
    if (!frameCache.invertible) {
        return;  // a collapsed transform has no volume to collide with
    }
    // With a null transform this matrix is not refilled and may belong to another node, so it may
    // be read only behind the null check below.
    const Matrix4& toWorld = frameCache.toWorld;
    const Vector3 lo = frameCache.lo;
    const Vector3 hi = frameCache.hi;
    if (nodeBoxTest && !BoxesOverlap(node.box, lo, hi)) {
        return;
    }

    for (const CollisionObject& object : objects) {
        // Kept so that an event object can be undone after its faces have competed for the nearest
        // contact.
        const CollisionResult before = result;
        bool bestFromThis = false;
        for (const CollisionFace& face : object.faces) {
            // Tested on local corners, before the cost of transforming them.
            if (triangleBoxTest && FaceOutsideBox(face, lo, hi)) {
                continue;
            }
            Vector3 tri[3];
            for (int i = 0; i < 3; ++i) {
                tri[i] = face.corner[i];
                if (transform != nullptr) {
                    TransformPoint(toWorld, tri[i]);
                }
                // Dividing by the radii turns the body into a unit sphere. With unequal radii this
                // also tilts planes, so the normal has to be computed after it.
                tri[i] = DivideBy(tri[i], move.radii);
            }
            const Vector3 cross = Cross(tri[1] - tri[0], tri[2] - tri[0]);
            if (cross.LengthSquared() < kParallelEpsilon * kParallelEpsilon) {
                continue;  // a degenerate face has no plane and no inside
            }
            const Vector3 n = Vec3Normalize(cross);

            // An overlap replaces the current result without comparing distances. Its own distance
            // runs from -1 to 0 (a closest point 0.4 away gives -0.6), and sweeps return zero or
            // more, so no later sweep can displace it. Event objects skip this test and are found
            // by the sweeps alone.
            if (!object.event) {
                Vector3 closest;
                if (IsEmbedded(move.origin, tri, n, closest)) {
                    result.Clear();
                    result.kind = ResponseKind::Embedded;
                    result.feature = ContactFeature::Face;
                    result.distance = (move.origin - closest).Length() - 1.0f;
                    result.point = closest;
                    result.normal = Vec3Normalize(move.origin - closest);
                    result.object = &object;
                    result.node = &node;
                    result.collider = this;
                    bestFromThis = true;
                }
            }
            // Comes after the overlap test, so a body moving out of a face it already overlaps is
            // still reported as embedded.
            if (n.Dot(move.motion) > 0.0f) {
                continue;  // the face looks along the motion: the body leaves it freely
            }

            // Each test fills a fresh candidate, so a failed one cannot spoil the best result. On
            // equal distances the earlier one stays, which favours the face over its corners and
            // the corners over the edges.
            auto offer = [&](auto&& test) {
                CollisionResult candidate;
                if (!test(candidate)) {
                    return;
                }
                if (result.Found() && candidate.distance >= result.distance) {
                    return;
                }
                candidate.kind = ResponseKind::None;
                candidate.object = &object;
                candidate.node = &node;
                candidate.collider = this;
                result = candidate;
                bestFromThis = true;
            };
            if (testFaces) {
                offer([&](CollisionResult& c) { return SweepFace(move, tri, n, c); });
            }
            if (testVertices) {
                for (int i = 0; i < 3; ++i) {
                    offer([&](CollisionResult& c) { return SweepVertex(move, tri[i], n, c); });
                }
            }
            if (testEdges) {
                for (int i = 0; i < 3; ++i) {
                    const Vector3& e1 = tri[i];
                    const Vector3& e2 = tri[(i + 1) % 3];
                    // The corner opposite the edge, which tells SweepEdge where the inside lies:
                    // for i = 2 the edge runs from tri[2] to tri[0] and f is tri[1].
                    const Vector3& f = tri[(i + 2) % 3];
                    offer([&](CollisionResult& c) { return SweepEdge(move, e1, e2, f, n, c); });
                }
            }
        }
        if (!bestFromThis) {
            continue;
        }
        // An object is recorded when it beat the best contact found so far, so the visiting order
        // matters: one visited after a nearer contact leaves no record. The point and normal are
        // stored in ellipsoid space.
        if (object.report && owner != nullptr) {
            owner->touches.push_back(TouchRecord{&node, &object, result.point, result.normal});
        }
        if (object.event) {
            // The body passes through an event object. The nearest solid contact found before it still holds,
            // so a solid face just behind a trigger cannot be skipped.
            result = before;
        }
    }
}
