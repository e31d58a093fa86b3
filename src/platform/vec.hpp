// Small value types of the engine: 2D and 3D vectors in 32-bit floats, RGBA colours and rectangles.
#pragma once
#include <cmath>
#include <string>
#include <string_view>

namespace hz {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline float Distance(Vec3 a, Vec3 b) {
  return (a - b).Length();
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color& p, const Color& q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
  }
  // "#rrggbb", "#rrggbbaa" or one of the names the game's rich text uses ("red", "green", ...).
  static bool Parse(std::string_view text, Color& out);
};

// An axis-aligned rectangle in screen pixels (y grows downwards) or canvas units.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

inline float Lerp(float a, float b, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return a + (b - a) * t;
}

}  // namespace hz
