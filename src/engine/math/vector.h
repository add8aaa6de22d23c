/*
 * Plain two- and three-component float vectors whose operators return new values and leave their
 * operands unchanged. Distance is built on subtraction and Length, and XY and ToVector3 convert
 * between the two types.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // s must not be zero if the result is to be finite; nothing checks it.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Exact comparison without tolerance, so results that differ only by rounding are unequal.
    constexpr bool operator==(const Vector2&) const = default;
    // For (3, 4) this is the root of 9 + 16, which is 5.
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr bool operator==(const Vector3&) const = default;
    /// Component-wise product, as used to combine scales.
    constexpr Vector3 Scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    // Drops z; ToVector3 needs it passed again to restore the vector.
    constexpr Vector2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

constexpr Vector3 ToVector3(Vector2 v, float z = 0) {
    return {v.x, v.y, z};
}

}  // namespace engine
