#pragma once

#include <cmath>

namespace engine {

/// A 2D vector or point in world units or screen pixels, depending on the caller.
struct Vector2 {
    /// Horizontal component; grows to the right.
    float x = 0;
    /// Vertical component; grows upwards.
    float y = 0;

    /// Component-wise sum.
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    /// Component-wise difference.
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    /// Both components multiplied by `s`.
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    /// Both components divided by `s`; no check for zero.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    /// Exact comparison of both components, with no tolerance.
    constexpr bool operator==(const Vector2&) const = default;
    /// Euclidean norm.
    float Length() const { return std::sqrt(x * x + y * y); }
    /// Euclidean distance between two points.
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
};

/// A 3D vector: positions, Euler angles in degrees and scales. 2D code uses x and y, and z
/// for rotation.
struct Vector3 {
    /// Horizontal component; grows to the right.
    float x = 0;
    /// Vertical component; grows upwards.
    float y = 0;
    /// Depth component, or the in-plane angle of a rotation.
    float z = 0;

    /// Component-wise sum.
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    /// Component-wise difference.
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    /// Every component multiplied by `s`.
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    /// Every component divided by `s`; no check for zero.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    /// Every component negated.
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    /// Exact comparison of every component, with no tolerance.
    constexpr bool operator==(const Vector3&) const = default;
    /// Component-wise product, as used to combine scales.
    constexpr Vector3 Scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    /// The x and y components, dropping z.
    constexpr Vector2 XY() const { return {x, y}; }
    /// Euclidean norm.
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    /// Euclidean distance between two points.
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    /// (1, 1, 1): the identity scale.
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

/// Lifts a 2D vector into 3D with the given z.
constexpr Vector3 ToVector3(Vector2 v, float z = 0) {
    return {v.x, v.y, z};
}

}  // namespace engine
