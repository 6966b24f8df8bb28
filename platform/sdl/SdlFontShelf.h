// The fonts labels are set in: one SDL_ttf font for each weight, pixel size and outline width.
// SDL_ttf keeps the glyphs a font has rasterised, but forgets them all whenever that font's size
// or outline changes; with a font per setting, a glyph is rasterised once and every later label
// in that setting is composed from it (a layout, a few blits). The pixels are SDL_ttf's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace platform {

class SdlFontShelf {
 public:
  // Starts the font renderer. Throws AssetError naming the font file if either weight is missing.
  SdlFontShelf(std::string regularFile, std::string boldFile);
  ~SdlFontShelf();
  SdlFontShelf(const SdlFontShelf&) = delete;
  SdlFontShelf& operator=(const SdlFontShelf&) = delete;

  // The font for this setting, opened on first use (throws AssetError if it cannot be read).
  // Opening one more when the shelf is full closes the one used longest ago, never the one
  // returned last.
  TTF_Font* Get(bool bold, int pixels, int outlinePixels);
  size_t Size() const { return fonts_.size(); }
  // Fonts opened so far: each one opened again rasterises its glyphs again.
  uint64_t Opened() const { return opened_; }

 private:
  struct Shelved {
    bool bold = false;
    int pixels = 0;
    int outlinePixels = 0;
    TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
  };
  TTF_Font* Open(bool bold, int pixels, int outlinePixels);

  std::string files_[2];  // regular, bold
  std::vector<Shelved> fonts_;
  uint64_t uses_ = 0;
  uint64_t opened_ = 0;
};

}  // namespace platform
