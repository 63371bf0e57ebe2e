// Math.hpp: the engine's small single-precision vector types and the rounding rule the game uses.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Supplies plain float value types for positions, directions and scales, with y growing upwards,
// plus rounding to int. Operators work component by component and return new values; only += and
// -= change their left side. Going from two to three components sets z to 0, and going back drops
// it. The rounding follows the current floating-point mode, so ties go to even only while that
// mode is the default.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison without tolerance: results reached by different arithmetic may differ in
    // the last bit, and a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vector2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root; compare it with a squared distance, such as 25 for a reach of 5.
    constexpr float sqrLength() const { return x * x + y * y; }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vector2 normalized() const {
        float l = length();
        // The test prevents a division by zero, and a NaN length fails it too, giving the zero
        // vector. For {3, 4} the length is 5 and the result {0.6, 0.8}.
        return l > 0.0f ? Vector2{x / l, y / l} : Vector2{};
    }
    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0.0f) : x(xValue), y(yValue), z(zValue) {}
    // Explicit, so a Vector2 does not turn into a Vector3 unnoticed where one is expected.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
    /// Component-wise product, used for scales.
    constexpr Vector3 scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr Vector2 xy() const { return {x, y}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
};

/// Nearest integer with ties to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2), as every tile count is rounded.
inline int roundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace engine
