/*
 * Small value types and scalar helpers for 2D work with y up: vectors, colours, a centre-based
 * rectangle, rotation and interpolation. Results depend on the arguments and the value itself,
 * with no shared state, so calls may come in any order. The vector operators return new values and
 * leave their operands unchanged.
 */
#pragma once

#include <cmath>

namespace Platform {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Compares exactly, without a tolerance, so values that differ by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is taken, with z becoming 0.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// An axis-aligned rectangle given by its centre and size (canvas pixels, y up).
struct Rect {
    Vec2 center;
    Vec2 size;
    float xMin() const { return center.x - size.x * 0.5f; }
    float xMax() const { return center.x + size.x * 0.5f; }
    float yMin() const { return center.y - size.y * 0.5f; }
    float yMax() const { return center.y + size.y * 0.5f; }
    // The edges count as inside: centre 10 and width 4 accept x from 8 to 12.
    bool Contains(Vec2 p) const {
        return p.x >= xMin() && p.x <= xMax() && p.y >= yMin() && p.y <= yMax();
    }
};

// Padding inside a layout group: story files give it as [left, right, top, bottom].
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr bool operator==(const RectOffset&) const = default;
};

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Turns counter-clockwise with y up: (1, 0) by 90 gives about (0, 1). An angle of 0 returns v
// exactly and skips the sine and cosine.
inline Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// t is not clamped, so values outside 0 to 1 extrapolate: Lerp(10, 20, 1.5) gives 25.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// Lands exactly on the target once it is within maxDelta, so a step does not overshoot: 9 towards
// 10 by 3 gives 10, while 0 gives 3.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace Platform
