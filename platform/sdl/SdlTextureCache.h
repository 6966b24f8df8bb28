// Pictures made while the game runs (the captured screen) as SDL textures: uploaded when first
// drawn or when their pixels change, and let go once they are no longer drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class Texture;

class SdlTextureCache {
 public:
  explicit SdlTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlTextureCache();
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  // During Draw: the texture for `picture` at `version`; nullptr if it is empty or cannot be made.
  SDL_Texture* Get(const Texture& picture, uint64_t version);
  // After each Draw: lets go of pictures not drawn in that frame.
  void EndFrame();
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t id = 0, version = 0;
    SDL_Texture* texture = nullptr;
    bool drawn = false;
  };
  SDL_Renderer* renderer_;
  std::vector<Entry> entries_;
};

}  // namespace platform
