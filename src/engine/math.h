#pragma once
// Single-precision vector math. Every operation is rounded as it is written so that a battle
// replays bit for bit; the battle code is compiled with -ffp-contract=off for the same reason.
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine's
    constexpr Vector2 xy() const { return {x, y}; }
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle, origin at its lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// sqrt taken in double and rounded to single, as every distance in the game is.
inline float SqrtF(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }

inline float Distance2D(Vector3 a, Vector3 b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    float sq = dx * dx + dy * dy;
    return SqrtF(sq);
}

// Moves toward target by at most maxDelta in x and y; z of the result is 0.
inline Vector3 MoveTowards2D(Vector3 current, Vector3 target, float maxDelta) {
    float tx = target.x - current.x;
    float ty = target.y - current.y;
    float sq = tx * tx + ty * ty;
    if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return {target.x, target.y, 0};
    float dist = SqrtF(sq);
    float nx = tx / dist;
    float ny = ty / dist;
    return {current.x + nx * maxDelta, current.y + ny * maxDelta, 0};
}

// a + (b - a) * t per component in x and y, t clamped to [0, 1]; z of the result is 0.
inline Vector3 Lerp2D(Vector3 a, Vector3 b, float t) {
    if (t > 1) t = 1;
    if (t < 0) t = 0;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0};
}

}  // namespace engine
