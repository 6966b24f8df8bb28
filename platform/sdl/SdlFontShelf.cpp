// Fonts by weight, pixel size and outline, bounded, for SdlTextCache.
#include "platform/sdl/SdlFontShelf.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/core/Assets.h"

namespace platform {
namespace {
// A round's labels come in about ten settings, the menus' in some more (each outlined label
// takes two). A font with its glyphs and shaping tables is a few hundred kilobytes natively.
constexpr size_t kMaxFonts = 32;
}  // namespace

SdlFontShelf::SdlFontShelf(std::string regularFile, std::string boldFile)
    : files_{std::move(regularFile), std::move(boldFile)} {
  for (const std::string& file : files_) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
      throw AssetError("missing font: " + file + " (Debian package fonts-dejavu-core)");
  }
  // SDL_ttf counts its users, so this pairs with the TTF_Quit in the destructor.
  if (TTF_Init() != 0) throw AssetError(std::string("cannot start the font renderer: ") + TTF_GetError());
  fonts_.reserve(kMaxFonts);
}

SdlFontShelf::~SdlFontShelf() {
  for (Shelved& shelved : fonts_) TTF_CloseFont(shelved.font);
  TTF_Quit();
}

TTF_Font* SdlFontShelf::Get(bool bold, int pixels, int outlinePixels) {
  ++uses_;
  for (Shelved& shelved : fonts_) {
    if (shelved.bold == bold && shelved.pixels == pixels && shelved.outlinePixels == outlinePixels) {
      shelved.lastUse = uses_;
      return shelved.font;
    }
  }
  TTF_Font* font = Open(bold, pixels, outlinePixels);
  if (fonts_.size() >= kMaxFonts) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                   [](const Shelved& a, const Shelved& b) { return a.lastUse < b.lastUse; });
    TTF_CloseFont(oldest->font);
    *oldest = fonts_.back();
    fonts_.pop_back();
  }
  fonts_.push_back(Shelved{bold, pixels, outlinePixels, font, uses_});
  return font;
}

TTF_Font* SdlFontShelf::Open(bool bold, int pixels, int outlinePixels) {
  const std::string& file = files_[bold ? 1 : 0];
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
  if (!font) throw AssetError("cannot read font: " + file + ": " + TTF_GetError());
  if (outlinePixels > 0) TTF_SetFontOutline(font, outlinePixels);
  ++opened_;
  return font;
}

}  // namespace platform
