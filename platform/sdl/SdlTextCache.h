// Labels as textures: scores, timers and button captions in DejaVu Sans, rendered at the
// window's pixel size and re-rendered only when the words, size or weight change. A new label
// is composed from glyphs its font has rasterised before (SdlFontShelf).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Device.h"
#include "platform/sdl/SdlFontShelf.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlTextCache {
 public:
  struct Picture {
    SDL_Texture* fill = nullptr;     // white glyphs; tinted with the label's colour
    SDL_Texture* outline = nullptr;  // white ring around the glyphs, or nullptr
    int fillW = 0, fillH = 0;
    int outlineW = 0, outlineH = 0;
    int outlinePixels = 0;           // the outline's glyphs sit this far right and down
  };

  // Throws AssetError naming the font file if either weight is missing.
  explicit SdlTextCache(SDL_Renderer* renderer);
  ~SdlTextCache();
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // During Draw: `text` at `pixels` output pixels per em. An empty picture for empty text.
  Picture Get(std::string_view text, int pixels, bool bold, int outlinePixels, TextAlign align);
  // After each Draw: lets go of labels not drawn for a while.
  void EndFrame();
  size_t Size() const { return entries_.size(); }

  static const char* FontFile(bool bold);

 private:
  struct Entry {
    uint64_t hash = 0;
    std::string text;
    int pixels = 0;
    bool bold = false;
    int outlinePixels = 0;
    TextAlign align = TextAlign::Center;
    Picture picture;
    uint64_t lastUsedFrame = 0;
  };
  Picture Render(std::string_view text, int pixels, bool bold, int outlinePixels, TextAlign align);
  SDL_Texture* RenderLayer(TTF_Font* font, TextAlign align, int* w, int* h);  // of scratch_
  static void Destroy(Entry& entry);

  SDL_Renderer* renderer_;
  SdlFontShelf fonts_;  // outlives the textures: the destructor lets go of them first
  std::vector<Entry> entries_;
  std::string scratch_;  // NUL-terminated copy for SDL_ttf, only when rendering
  uint64_t frame_ = 0;
  bool loggedFailure_ = false;
};

}  // namespace platform
