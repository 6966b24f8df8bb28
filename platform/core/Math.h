// Small value types shared by the runtime and the game: points, sizes and colours.
#pragma once

#include <cmath>

namespace platform {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Moves `from` toward `to` by at most `maxDistance`, landing exactly on `to` when it is closer.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDistance) {
  Vec3 delta = to - from;
  float distance = delta.Length();
  if (distance <= maxDistance || distance == 0.0f) return to;
  return from + delta * (maxDistance / distance);
}

// Linear RGBA, each channel nominally 0..1; alpha at or below 0 draws nothing.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

// Axis-aligned world rectangle given by its centre and full size.
struct Bounds {
  Vec2 center;
  Vec2 size;
  bool Contains(Vec2 p) const {
    return std::fabs(p.x - center.x) <= size.x * 0.5f && std::fabs(p.y - center.y) <= size.y * 0.5f;
  }
};

}  // namespace platform
