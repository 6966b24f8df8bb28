// Uploading run-time pictures.
#include "platform/sdl/SdlTextureCache.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Texture.h"

namespace platform {

// Keeps one texture per picture id and uploads pixels only when the version asked for differs from
// the one last uploaded. Get marks an entry as drawn and EndFrame destroys those left unmarked, so
// EndFrame belongs after the draws that use the returned textures.
SdlTextureCache::~SdlTextureCache() {
  for (Entry& entry : entries_) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* SdlTextureCache::Get(const Texture& picture, uint64_t version) {
  if (picture.Empty()) return nullptr;
  Entry* entry = nullptr;
  for (Entry& candidate : entries_)
    if (candidate.id == picture.Id()) entry = &candidate;
  if (!entry) {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC,
                                             picture.Width(), picture.Height());
    if (!texture) {
      Log::Write(std::string("display: cannot make a texture for a picture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // version + 1 differs from version even when it wraps to 0, so the check below uploads the new
    // texture at once.
    entries_.push_back({picture.Id(), version + 1, texture, false});  // never uploaded yet
    entry = &entries_.back();
  }
  if (entry->version != version) {
    SDL_UpdateTexture(entry->texture, nullptr, picture.Data(), picture.Pitch());
    entry->version = version;
  }
  entry->drawn = true;
  return entry->texture;
}

void SdlTextureCache::EndFrame() {
  std::erase_if(entries_, [](Entry& entry) {
    if (entry.drawn) {
      // Cleared so that the next frame must draw it again to keep it.
      entry.drawn = false;
      return false;
    }
    SDL_DestroyTexture(entry.texture);
    return true;
  });
}

}  // namespace platform
