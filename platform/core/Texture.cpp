// Pictures made while the game runs.
#include "platform/core/Texture.h"

#include <algorithm>

namespace platform {
namespace {
// Builds RGB pictures, reads single pixels back and wraps an area of a picture as a sprite. Both
// counters serve the whole process and start at 1, so version 0 marks a picture on which Apply was
// never called.
uint64_t nextTextureId = 1;
uint64_t nextVersion = 1;
}  // namespace

void Texture::Apply() { version_ = nextVersion++; }

Texture::Texture(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      id_(nextTextureId++) {
  // Widened before multiplying so that large sizes do not overflow int.
  size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3;
  if (bytes > 0) pixels_ = std::make_unique_for_overwrite<uint8_t[]>(bytes);
}

Texture::Rgb Texture::Pixel(int x, int y) const {
  if (Empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // Flips y to the top-down rows: with height 4, y 0 reads row 3.
  const uint8_t* at = pixels_.get() + static_cast<size_t>(height_ - 1 - y) * Pitch() + static_cast<size_t>(x) * 3;
  return {at[0], at[1], at[2]};
}

std::shared_ptr<TextureSprite> TextureSprite::Create(std::shared_ptr<const Texture> texture, float x, float y,
                                                     float w, float h, Vec2 pivot) {
  auto sprite = std::make_shared<TextureSprite>();
  sprite->texture = std::move(texture);
  sprite->areaX = x;
  sprite->areaY = y;
  sprite->areaW = w;
  sprite->areaH = h;
  sprite->pivot = pivot;
  return sprite;
}

}  // namespace platform
