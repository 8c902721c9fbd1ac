// Vector3 and Vector4: plain float vectors, copied by value.
//
// 3D space is left-handed with +Y up; vectors are rows (a point transforms as v * M). Nothing here allocates or
// touches the platform.
#pragma once

#include <cmath>

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3& o) const = default;

    constexpr float Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // Rescales to length len. A vector of zero length (or a squared length that is not positive) becomes (0,0,0)
    // instead of dividing by zero.
    void SetLength(float len) {
        const float squared = LengthSquared();
        if (!(squared > 0.0f)) {
            x = y = z = 0.0f;
            return;
        }
        const float factor = len / std::sqrt(squared);
        x *= factor;
        y *= factor;
        z *= factor;
    }
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Left-handed cross product in the usual component form; (1,0,0) x (0,1,0) = (0,0,1).
constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr float Dot(const Vector3& a, const Vector3& b) { return a.Dot(b); }

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    constexpr Vector4(const Vector3& v, float aw) : x(v.x), y(v.y), z(v.z), w(aw) {}
    constexpr bool operator==(const Vector4& o) const = default;
};
