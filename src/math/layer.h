// Layer "math": vectors, matrices, degree trigonometry, the shared random generator, boxes, frustum and the plane and projection helpers.
//
// Pure computation: no I/O, no allocation beyond value types. Includes only the platform layer (and in practice nothing of it).
#pragma once
