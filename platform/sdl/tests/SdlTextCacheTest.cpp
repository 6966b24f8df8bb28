// Labels composed from fonts kept per setting are SDL_ttf's own render of them, pixel for pixel,
// whatever was drawn before; the fonts kept stay bounded.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/SdlFontShelf.h"
#include "platform/sdl/SdlTextCache.h"

using namespace platform;

namespace {

struct Label {
  const char* text;
  float fontPixels;
  bool bold;
  bool outline;
  TextAlign align;
};

// The game's own labels at their sizes: digits of scores and clocks, popups, cheers, captions
// with kerned pairs ("Ta", "Te", "y?"), a two-line message in both alignments.
const Label kLabels[] = {
    {"Score 1230", 30, false, false, TextAlign::Left},
    {"Score 1240", 30, false, false, TextAlign::Left},
    {"0:59", 34, false, false, TextAlign::Center},
    {"+120", 30, true, true, TextAlign::Center},
    {"+45", 30, true, true, TextAlign::Center},
    {"Great!", 30, true, true, TextAlign::Center},
    {"Time's up!", 52, true, true, TextAlign::Center},
    {"Get ready!", 44, true, true, TextAlign::Center},
    {"3", 120, true, true, TextAlign::Center},
    {"TIME", 16, false, false, TextAlign::Center},
    {"12/40", 24, false, false, TextAlign::Left},
    {"Target 500", 24, false, false, TextAlign::Center},
    {"Leave Candy Harvest?", 26, false, false, TextAlign::Center},
    {"Level 3\nTarget 500", 20, false, false, TextAlign::Left},
    {"Level 3\nTarget 500", 20, false, false, TextAlign::Center},
    {"Boosts for this round", 15, false, false, TextAlign::Center},
};

// What SDL_ttf draws for a label with a font opened for it alone.
SDL_Surface* OwnRender(const std::string& text, int pixels, bool bold, int outline, TextAlign align) {
  TTF_Font* font = TTF_OpenFont(SdlTextCache::FontFile(bold), pixels);
  if (!font) return nullptr;
  TTF_SetFontOutline(font, outline);
  TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  TTF_CloseFont(font);
  return surface;
}

class TextCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 1400, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(target_);
    TTF_Quit();
  }

  // Empty when the layer holds exactly the pixels, alpha and all, of SDL_ttf's own render.
  std::string Difference(SDL_Texture* layer, int w, int h, SDL_Surface* own) {
    if (!layer || !own) return "no picture";
    if (w != own->w || h != own->h) return "size " + std::to_string(w) + "x" + std::to_string(h);
    if (w > target_->w || h > target_->h) return "larger than the target";
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
    SDL_Rect whole{0, 0, w, h};
    SDL_RenderCopy(renderer_, layer, nullptr, &whole);
    SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_BLEND);
    for (int y = 0; y < h; ++y) {
      const auto* drawn = static_cast<const uint8_t*>(target_->pixels) + y * target_->pitch;
      const auto* expected = static_cast<const uint8_t*>(own->pixels) + y * own->pitch;
      if (std::memcmp(drawn, expected, static_cast<size_t>(w) * 4) != 0) return "row " + std::to_string(y);
    }
    return "";
  }

  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// At the desktop's scale and the page's at pixel ratio 3, each label twice (its fonts cold, then
// warm from the labels between), with more settings between the passes than the fonts kept.
TEST_F(TextCacheTest, LabelsAreSdlTtfsOwnRenderWhateverCameBefore) {
  SdlTextCache cache(renderer_);
  std::vector<float> scales = {1.0f, 2.4375f};
  for (int pass = 0; pass < 2; ++pass) {
    for (float scale : scales) {
      for (const Label& label : kLabels) {
        int pixels = static_cast<int>(std::lround(label.fontPixels * scale));
        int outline = label.outline ? static_cast<int>(std::lround(2 * scale)) : 0;
        SdlTextCache::Picture picture = cache.Get(label.text, pixels, label.bold, outline, label.align);
        SDL_Surface* fill = OwnRender(label.text, pixels, label.bold, 0, label.align);
        EXPECT_EQ(Difference(picture.fill, picture.fillW, picture.fillH, fill), "")
            << label.text << " at " << pixels << " px, pass " << pass;
        SDL_FreeSurface(fill);
        if (outline) {
          SDL_Surface* ring = OwnRender(label.text, pixels, label.bold, outline, label.align);
          EXPECT_EQ(Difference(picture.outline, picture.outlineW, picture.outlineH, ring), "")
              << label.text << " outline at " << pixels << " px, pass " << pass;
          SDL_FreeSurface(ring);
        }
      }
    }
    // Labels in forty more sizes: the fonts of the table are closed and opened again.
    std::string many = "Score 9870";
    for (int pixels = 60; pixels < 100; ++pixels) cache.Get(many, pixels, pass == 0, 0, TextAlign::Left);
    cache.EndFrame();
  }
}

// However many settings are met, the fonts kept stay few, and the one used all along is never
// closed and opened again.
TEST_F(TextCacheTest, FontsKeptStayBoundedAndKeepTheOneInUse) {
  SdlFontShelf fonts(SdlTextCache::FontFile(false), SdlTextCache::FontFile(true));
  fonts.Get(false, 30, 0);
  for (int pixels = 8; pixels < 108; ++pixels) {
    ASSERT_NE(fonts.Get(pixels % 2 == 0, pixels, pixels % 3), nullptr);
    ASSERT_NE(fonts.Get(false, 30, 0), nullptr);
  }
  EXPECT_EQ(fonts.Opened(), 101u);
  EXPECT_LE(fonts.Size(), 32u);
}

}  // namespace
