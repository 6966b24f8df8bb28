// What the SDL device's checks share: a scratch folder of art and sounds, frames read back
// from their PNG, colour checks, and an offscreen display to draw lists on.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlDisplay.h"

namespace sdl_test {

using namespace platform;
namespace fs = std::filesystem;

// Sounds beside tone.wav, named extra0.wav, extra1.wav, ...
constexpr int kExtraClips = 12;

// One scratch folder for the process, made on first use and removed at exit: sprites White,
// Split (red left, blue right), Bar, BarNoViewBox, Broken; sounds tone.wav (200 ms), long.wav
// (500 ms), broken.wav and the extra clips.
fs::path Folder();

// C++ heap allocations made by the process so far, and whether they are counted at all
// (AddressSanitizer brings its own operator new, so the sanitizer build does not count).
long Allocations();
extern const bool kCountsAllocations;

// A device with no sound: offscreen, or a window with the renderer asked for.
inline SdlOptions SilentDevice(bool offscreen, const char* title, RendererOption renderer = RendererOption::Auto) {
  SdlOptions options;
  options.offscreen = offscreen;
  options.audio = false;
  options.windowTitle = title;
  options.renderer = renderer;
  return options;
}

// Sets an environment variable for the life of this object, then puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

struct Rgb {
  int r, g, b;
};

// Saves the frame through SavePng and reads it back, so every pixel check also checks the PNG.
class Frame {
 public:
  explicit Frame(const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded) return;
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  ~Frame() { SDL_FreeSurface(surface_); }
  int W() const { return surface_ ? surface_->w : 0; }
  int H() const { return surface_ ? surface_->h : 0; }
  Rgb At(int x, int y) const {
    const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // Bounding box of pixels that differ from `background` inside a canvas rectangle.
  SDL_Rect InkBox(SDL_Rect area, Rgb background) const {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x) {
        Rgb c = At(x, y);
        if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 30) {
          x0 = std::min(x0, x); y0 = std::min(y0, y); x1 = std::max(x1, x); y1 = std::max(y1, y);
        }
      }
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

inline void ExpectColor(const Frame& frame, int x, int y, Rgb want, int tolerance = 8) {
  Rgb got = frame.At(x, y);
  EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
}

inline const Rgb kClear{51, 51, 51};
inline const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};

class OffscreenDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Assets::SetFolder(Folder());
    device_ = std::make_unique<SdlDevice>(SilentDevice(true, "test"));
    list_.cameraHalfHeight = 5;  // 80 canvas pixels per world unit
    list_.clearColor = {0.2f, 0.2f, 0.2f, 1};
  }
  SdlDisplay& Display() { return static_cast<SdlDisplay&>(device_->GetDisplay()); }
  Frame Draw() {
    Display().Draw(list_);
    fs::path png = Folder() / "frame.png";
    EXPECT_TRUE(Display().SavePng(png.string()));
    return Frame(png);
  }
  SpriteDraw Sprite(const char* name, Vec2 center, Vec2 size = {1, 1}) {
    SpriteDraw s;
    s.sprite = Assets::Sprite(name);
    s.centerWorld = center;
    s.sizeWorld = size;
    return s;
  }
  void AddImage(ImageDraw image) {
    list_.widgets.push_back({false, static_cast<uint32_t>(list_.images.size())});
    list_.images.push_back(image);
  }
  void AddText(TextDraw text) {
    list_.widgets.push_back({true, static_cast<uint32_t>(list_.texts.size())});
    list_.texts.push_back(text);
  }
  std::unique_ptr<SdlDevice> device_;
  DrawList list_;
};

// The drawing checks hold both for the copies the desktop makes and for the page's atlas and
// batched geometry, which the offscreen renderer draws as well.
class DrawnBothWays : public OffscreenDisplay, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    OffscreenDisplay::SetUp();
    Display().BatchDraws(GetParam());
  }
};

}  // namespace sdl_test
