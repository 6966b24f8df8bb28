// Shelf packing of sprite pictures into atlas pages.
#include "platform/sdl/SdlSpriteAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {
constexpr int kGutter = 1;  // texels around each picture
// RGBA bytes in memory: what GL takes without conversion.
constexpr Uint32 kPageFormat = SDL_PIXELFORMAT_ABGR8888;
}  // namespace

SdlSpriteAtlas::SdlSpriteAtlas(SDL_Renderer* renderer, int pageSize, int maxPages)
    : renderer_(renderer), pageSize_(pageSize), maxPages_(maxPages) {}

SdlSpriteAtlas::~SdlSpriteAtlas() {
  for (Page& page : pages_) SDL_DestroyTexture(page.texture);
}

bool SdlSpriteAtlas::Reserve(Page& page, int w, int h, int* x, int* y) const {
  // The lowest shelf tall enough that wastes at most a quarter of its height; else a new
  // shelf; else any shelf tall enough.
  Shelf* best = nullptr;
  Shelf* roomy = nullptr;
  for (Shelf& shelf : page.shelves) {
    if (shelf.h < h || shelf.usedW + w > pageSize_) continue;
    if (shelf.h * 4 <= h * 5 && (!best || shelf.h < best->h)) best = &shelf;
    if (!roomy || shelf.h < roomy->h) roomy = &shelf;
  }
  if (!best && page.usedH + h <= pageSize_) {
    page.shelves.push_back({page.usedH, h, 0});
    page.usedH += h;
    best = &page.shelves.back();
  }
  if (!best) best = roomy;
  if (!best) return false;
  *x = best->usedW;
  *y = best->y;
  best->usedW += w;
  return true;
}

bool SdlSpriteAtlas::Upload(SDL_Texture* texture, SDL_Surface* picture, int x, int y) {
  int paddedW = picture->w + 2 * kGutter, paddedH = picture->h + 2 * kGutter;
  int pitch = paddedW * 4;
  std::vector<uint8_t> texels(static_cast<size_t>(pitch) * paddedH, 0);
  uint8_t* inside = texels.data() + kGutter * pitch + kGutter * 4;
  if (SDL_ConvertPixels(picture->w, picture->h, picture->format->format, picture->pixels, picture->pitch, kPageFormat,
                        inside, pitch) != 0)
    return false;
  // The gutter repeats the picture's edge, so that filtering a stretched picture at its edge
  // reads what it would read from a texture of its own (which clamps to its edge).
  for (int row = kGutter; row < paddedH - kGutter; ++row) {
    uint32_t* line = reinterpret_cast<uint32_t*>(texels.data() + static_cast<size_t>(row) * pitch);
    line[0] = line[1];
    line[paddedW - 1] = line[paddedW - 2];
  }
  std::copy_n(texels.data() + pitch, pitch, texels.data());
  std::copy_n(texels.data() + static_cast<size_t>(paddedH - 2) * pitch, pitch,
              texels.data() + static_cast<size_t>(paddedH - 1) * pitch);
  SDL_Rect area{x, y, paddedW, paddedH};
  return SDL_UpdateTexture(texture, &area, texels.data(), pitch) == 0;
}

SdlSpriteAtlas::Place SdlSpriteAtlas::Add(SDL_Surface* picture) {
  int w = picture->w + 2 * kGutter, h = picture->h + 2 * kGutter;
  if (w > pageSize_ || h > pageSize_) return {};
  for (size_t i = 0;; ++i) {
    if (i == pages_.size()) {
      if (static_cast<int>(pages_.size()) >= maxPages_) return {};
      SDL_Texture* texture = SDL_CreateTexture(renderer_, kPageFormat, SDL_TEXTUREACCESS_STATIC, pageSize_, pageSize_);
      if (!texture) return {};
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      pages_.push_back({texture, {}, 0, 0, false});
    }
    Page& page = pages_[i];
    int x = 0, y = 0;
    if (!Reserve(page, w, h, &x, &y)) continue;
    if (!Upload(page.texture, picture, x, y)) return {};
    ++page.pictures;
    page.empty = false;
    return {page.texture, static_cast<int>(i), x + kGutter, y + kGutter};
  }
}

void SdlSpriteAtlas::Release(int page) {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  Page& released = pages_[page];
  if (--released.pictures > 0) return;
  released.pictures = 0;
  released.empty = true;
}

void SdlSpriteAtlas::EndFrame() {
  for (Page& page : pages_) {
    if (!page.empty || page.pictures > 0) continue;
    page.shelves.clear();
    page.usedH = 0;
    page.empty = false;
  }
}

}  // namespace platform
