// Layer "math": vectors, matrices, degree trigonometry, the shared random generator, boxes, frustum and the plane and projection helpers.
//
// Headers: math/vector3.h (Vector3, Vector4), math/matrix.h (Matrix4 raw transform, Matrix composing object),
// math/transform_math.h (Plane, ScreenViewport, matrix/plane/vector functions, distances, TurnDirection,
// PointInTriangle2D), math/angle_math.h (gAngleMath), math/random.h (gRandom), math/bounding_box.h,
// math/frustum.h.
//
// Pure computation: no I/O, no allocation beyond value types. Includes only the platform layer (and in practice nothing of it).
#pragma once
