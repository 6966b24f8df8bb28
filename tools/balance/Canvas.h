// A small raster to draw charts on: filled rectangles, thick lines, dots and text in a 5 x 7
// pixel font (digits, lower-case letters and a few signs; g j p q y hang two rows lower),
// scaled by whole pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgb background);
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return rgb_; }

  void Fill(int x, int y, int w, int h, Rgb color);
  void Dot(float x, float y, float radius, Rgb color);
  void Line(float x0, float y0, float x1, float y1, float thickness, Rgb color);
  // Text with its top-left corner at (x, y); each font pixel is `scale` pixels square.
  void Text(int x, int y, const std::string& text, int scale, Rgb color);
  static int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

 private:
  void Put(int x, int y, Rgb color);

  int width_;
  int height_;
  std::vector<uint8_t> rgb_;
};
