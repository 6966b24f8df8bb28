// A picture made while the game runs (the captured screen): RGB24 pixels, three bytes per pixel,
// red, green, blue, no alpha. Pixel (0, 0) is the lower-left corner, as the game addresses it;
// rows are kept in memory from the top row down, the order a drawn frame is read in.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"

namespace platform {

class Texture {
 public:
  // A picture of `width` x `height` pixels whose values are not set yet (a capture overwrites
  // them all at once, so they are not cleared first); sizes below 0 count as 0.
  Texture(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes per row in Data().
  int Pitch() const { return width_ * 3; }
  // Width x Height x 3 bytes, top row first; empty when the picture holds no pixels.
  uint8_t* Data() { return pixels_.get(); }
  const uint8_t* Data() const { return pixels_.get(); }
  bool Empty() const { return !pixels_; }
  // Lets go of the pixels (a device that cannot read its frame leaves the picture empty).
  void Clear() { pixels_.reset(); }

  // The colour at (x, y), y counted up from the bottom row; {0, 0, 0} outside or when empty.
  struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
  };
  Rgb Pixel(int x, int y) const;

  // After the pixels changed: the next drawn frame uploads them again.
  void Apply();
  // Tell pictures apart for device caches and unchanged-frame checks: the id is unique for the
  // process, and so is each version Apply gives.
  uint64_t Id() const { return id_; }
  uint64_t Version() const { return version_; }

 private:
  int width_ = 0, height_ = 0;
  std::unique_ptr<uint8_t[]> pixels_;
  uint64_t id_ = 0;
  uint64_t version_ = 0;
};

// A picture cut from a texture, to be shown by an image widget: its area in texture pixels and
// its pivot (0.5, 0.5 is the centre). It keeps the texture alive while it is shown.
struct TextureSprite {
  std::shared_ptr<const Texture> texture;
  float areaX = 0, areaY = 0, areaW = 0, areaH = 0;
  Vec2 pivot{0.5f, 0.5f};

  static std::shared_ptr<TextureSprite> Create(std::shared_ptr<const Texture> texture, float x, float y, float w,
                                               float h, Vec2 pivot);
};

}  // namespace platform
