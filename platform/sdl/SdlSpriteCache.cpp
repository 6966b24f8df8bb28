// Sprite rasterisation and its bounded cache of textures.
#include "platform/sdl/SdlSpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/Assets.h"
#include "platform/Log.h"

namespace platform {
namespace {
// Enough for every candy, button and panel of a screen at two or three sizes; a resize or a
// pop animation makes new sizes and the old ones age out.
constexpr size_t kMaxTextures = 128;
// Frames a picture may go undrawn before it is let go (about four seconds at 60 fps).
constexpr uint64_t kIdleFramesBeforeDrop = 240;
constexpr uint64_t kSweepEveryFrames = 60;
// Beyond this a picture is stretched rather than rasterised larger (zoom effects).
constexpr int kMaxRasterPixels = 2048;

uint64_t Key(int id, int w, int h) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | (static_cast<uint64_t>(w) << 16) |
         static_cast<uint64_t>(h);
}

SDL_Surface* Rasterise(const std::string& bytes, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return surface;
}

[[noreturn]] void ThrowUnreadable(const SpriteAsset& sprite, const char* reason) {
  throw AssetError("cannot read asset: " + sprite.file.string() + ": " + reason);
}
}  // namespace

SdlSpriteCache::SdlSpriteCache(SDL_Renderer* renderer) : renderer_(renderer) { entries_.reserve(kMaxTextures * 2); }

SdlSpriteCache::~SdlSpriteCache() {
  for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.picture.texture);
}

const std::string& SdlSpriteCache::FileBytes(const SpriteAsset& sprite) {
  size_t id = static_cast<size_t>(std::max(0, sprite.id));
  if (id >= fileBytes_.size()) {
    fileBytes_.resize(id + 1);
    loaded_.resize(id + 1, false);
  }
  if (!loaded_[id]) {
    std::ifstream in(sprite.file, std::ios::binary);
    if (!in) ThrowUnreadable(sprite, "cannot open the file");
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || bytes.empty()) ThrowUnreadable(sprite, "the file is empty or unreadable");
    fileBytes_[id] = std::move(bytes);
    loaded_[id] = true;
  }
  return fileBytes_[id];
}

void SdlSpriteCache::Prepare(const SpriteAsset& sprite) {
  const std::string& bytes = FileBytes(sprite);
  SDL_Surface* surface = Rasterise(bytes, 8, 8);
  if (!surface) {
    std::string reason = SDL_GetError();
    loaded_[static_cast<size_t>(std::max(0, sprite.id))] = false;
    ThrowUnreadable(sprite, reason.empty() ? "not a readable SVG" : reason.c_str());
  }
  SDL_FreeSurface(surface);
}

SdlSpriteCache::Picture SdlSpriteCache::Get(const SpriteAsset& sprite, int pixelW, int pixelH) {
  pixelW = std::clamp(pixelW, 1, kMaxRasterPixels);
  pixelH = std::clamp(pixelH, 1, kMaxRasterPixels);
  uint64_t key = Key(sprite.id, pixelW, pixelH);
  if (auto found = entries_.find(key); found != entries_.end()) {
    found->second.lastUsedFrame = frame_;
    return found->second.picture;
  }

  SDL_Surface* surface = Rasterise(FileBytes(sprite), pixelW, pixelH);
  if (!surface) ThrowUnreadable(sprite, SDL_GetError());
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  Picture picture{texture, surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (!texture) {
    if (!loggedTextureFailure_) Log::Write(std::string("display: cannot make a texture: ") + SDL_GetError());
    loggedTextureFailure_ = true;
    return {};
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  if (entries_.size() >= kMaxTextures) EvictOldest();
  entries_.emplace(key, Entry{picture, frame_});
  return picture;
}

void SdlSpriteCache::EndFrame() {
  ++frame_;
  if (frame_ % kSweepEveryFrames != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastUsedFrame + kIdleFramesBeforeDrop < frame_) {
      SDL_DestroyTexture(it->second.picture.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlSpriteCache::EvictOldest() {
  auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    return a.second.lastUsedFrame < b.second.lastUsedFrame;
  });
  if (oldest == entries_.end()) return;
  SDL_DestroyTexture(oldest->second.picture.texture);
  entries_.erase(oldest);
}

}  // namespace platform
