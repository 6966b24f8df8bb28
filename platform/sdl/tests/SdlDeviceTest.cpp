// Checks of the SDL device: pixels of offscreen frames, cache bounds, allocation-free frames,
// sound voices (dummy driver and silent), the clock, and window input under Xvfb.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Texture.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlGlProbe.h"
#include "platform/sdl/SdlPictures.h"
#include "platform/sdl/SdlSpriteAtlas.h"
#include "platform/sdl/SdlSpriteCache.h"
#include "platform/widgets/TextMetrics.h"

// Counts C++ heap allocations, to check that a warm frame makes none. AddressSanitizer brings
// its own operator new, so the sanitizer build does not count.
static std::atomic<long> gAllocations{0};
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsAllocations = false;
#else
constexpr bool kCountsAllocations = true;
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#endif

using namespace platform;
namespace fs = std::filesystem;

namespace {
constexpr int kExtraClips = 12;

fs::path Folder() {
  static fs::path folder = [] {
    // One folder per process: other checkouts may run these checks at the same time.
    fs::path f = fs::temp_directory_path() / ("sdl_device_tests-" + std::to_string(getpid()));
    fs::remove_all(f);
    static struct RemovedAtExit {
      fs::path folder;
      ~RemovedAtExit() { std::error_code ignored; fs::remove_all(folder, ignored); }
    } removedAtExit{f};
    fs::create_directories(f / "sprites");
    fs::create_directories(f / "sounds");
    auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(f / p, std::ios::binary) << text; };
    write("sprites/White.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ffffff"/></svg>)");
    write("sprites/Split.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="50" height="100" fill="#ff0000"/><rect x="50" width="50" height="100" fill="#0000ff"/></svg>)");
    // A thin blue bar down the middle of red, in art that is square.
    write("sprites/Bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100" preserveAspectRatio="xMidYMid"><rect width="100" height="100" fill="#ff0000"/><rect x="48" width="4" height="100" fill="#0000ff"/></svg>)");
    write("sprites/BarNoViewBox.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"
        width="100px" height='100'><rect width="100" height="100" fill="#ff0000"/><rect x="48" width="4" height="100" fill="#0000ff"/></svg>)");
    write("sprites/Broken.svg", "this is not an svg file at all");
    write("sounds/broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
    // A quiet tone, 16-bit mono 44100 Hz: 200 ms, and 500 ms for checks made during a pass
    // (most of it is left however late a busy machine lets the check run).
    auto tone = [&](const char* name, uint32_t samples) {
      std::ofstream wav(f / "sounds" / name, std::ios::binary);
      const uint32_t dataBytes = samples * 2;
      auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
      auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
      wav.write("RIFF", 4); u32(36 + dataBytes); wav.write("WAVEfmt ", 8); u32(16); u16(1); u16(1); u32(44100);
      u32(88200); u16(2); u16(16); wav.write("data", 4); u32(dataBytes);
      for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 0.06))));
    };
    tone("tone.wav", 8820);
    tone("long.wav", 22050);
    // More clips to load while something plays, as a round does when its effects first sound.
    for (int i = 0; i < kExtraClips; ++i) fs::copy_file(f / "sounds/tone.wav", f / ("sounds/extra" + std::to_string(i) + ".wav"));
    return f;
  }();
  return folder;
}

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

void ExpectColor(const Frame& frame, int x, int y, Rgb want, int tolerance = 8) {
  Rgb got = frame.At(x, y);
  EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
}

const Rgb kClear{51, 51, 51};
const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};

class OffscreenDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Assets::SetFolder(Folder());
    device_ = std::make_unique<SdlDevice>(SdlOptions{true, false, "test"});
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
INSTANTIATE_TEST_SUITE_P(Drawing, DrawnBothWays, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Batched" : "Copies"; });

TEST_P(DrawnBothWays, WorldSpritesGoThroughTheCamera) {
  list_.sprites.push_back(Sprite("Split", {0, 0}));    // canvas 200..280 x 360..440
  list_.sprites.push_back(Sprite("Split", {0, 3}));    // y up: 240 px higher
  Frame frame = Draw();
  ASSERT_EQ(frame.W(), kCanvasWidth);
  ASSERT_EQ(frame.H(), kCanvasHeight);
  ExpectColor(frame, 5, 5, kClear);
  ExpectColor(frame, 203, 400, kRed);
  ExpectColor(frame, 277, 400, kBlue);
  ExpectColor(frame, 196, 400, kClear);
  ExpectColor(frame, 284, 400, kClear);
  ExpectColor(frame, 240, 356, kClear);
  ExpectColor(frame, 240, 444, kClear);
  ExpectColor(frame, 210, 160, kRed);  // 400 - 3 * 80
  ExpectColor(frame, 210, 115, kClear);

  list_.sprites.clear();
  list_.cameraCenter = {1, 0};
  list_.sprites.push_back(Sprite("Split", {1, 0}));
  Frame moved = Draw();
  ExpectColor(moved, 203, 400, kRed);
  ExpectColor(moved, 277, 400, kBlue);
}

TEST_P(DrawnBothWays, ASpriteClippedAtAHeightShowsNothingAboveIt) {
  SpriteDraw clipped = Sprite("Split", {0, 0}, {2, 2});  // canvas 160..320 x 320..480
  clipped.clipAboveWorldY = 0.5f;                         // canvas row 360
  list_.sprites.push_back(clipped);
  SpriteDraw above = Sprite("Split", {0, 3});  // wholly above its clip: not drawn at all
  above.clipAboveWorldY = 1;
  list_.sprites.push_back(above);
  Frame frame = Draw();
  for (int y : {322, 340, 357}) ExpectColor(frame, 170, y, kClear);
  for (int y : {363, 400, 477}) ExpectColor(frame, 170, y, kRed);
  ExpectColor(frame, 210, 160, kClear);
  // Nothing else is clipped after it.
  list_.sprites.push_back(Sprite("Split", {0, 3}));
  Frame after = Draw();
  ExpectColor(after, 210, 160, kRed);
  ExpectColor(after, 170, 340, kClear);
}

TEST_P(DrawnBothWays, TurnsFlipsAndTints) {
  struct Case {
    const char* what;
    float rotation;
    Vec2 size;
    Color color;
    Rgb top, bottom, left, right;
  };
  const Rgb kHalf{153, 153, 153};  // white at half alpha over the clear colour
  const Case cases[] = {
      {"plain", 0, {1, 1}, {1, 1, 1, 1}, kRed, kBlue, kRed, kBlue},
      {"a quarter turn counter-clockwise puts the left side at the bottom", 90, {1, 1}, {1, 1, 1, 1}, kBlue, kRed, kBlue, kRed},
      {"a quarter turn clockwise puts it at the top", -90, {1, 1}, {1, 1, 1, 1}, kRed, kBlue, kRed, kBlue},
      {"negative width mirrors", 0, {-1, 1}, {1, 1, 1, 1}, kBlue, kRed, kBlue, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list_.sprites = {Sprite("Split", {0, 0}, c.size)};
    list_.sprites[0].rotationDegrees = c.rotation;
    Frame frame = Draw();
    if (c.rotation == 0) {
      ExpectColor(frame, 210, 400, c.left);
      ExpectColor(frame, 270, 400, c.right);
    } else {
      ExpectColor(frame, 240, 370, c.top);
      ExpectColor(frame, 240, 430, c.bottom);
    }
  }
  list_.sprites = {Sprite("White", {-1, 0}), Sprite("White", {0, 0}), Sprite("White", {1, 0})};
  list_.sprites[0].color = {0, 1, 0, 1};
  list_.sprites[1].color = {1, 1, 1, 0.5f};
  list_.sprites[2].color = {1, 1, 1, 0};
  Frame frame = Draw();
  ExpectColor(frame, 160, 400, {0, 255, 0});
  ExpectColor(frame, 240, 400, kHalf);
  ExpectColor(frame, 320, 400, kClear);
}

TEST_P(DrawnBothWays, LaterDrawsCoverEarlierOnesAndWidgetsCoverTheWorld) {
  list_.sprites = {Sprite("White", {0, 0}, {2, 2}), Sprite("Split", {0, 0})};
  AddImage({nullptr, 230, 390, 20, 20, {0, 1, 0, 1}, 1});
  AddImage({Assets::Sprite("White"), 240, 390, 10, 10, {1, 1, 1, 1}, 1});  // back to the first picture's texture
  Frame frame = Draw();
  ExpectColor(frame, 170, 400, {255, 255, 255});
  ExpectColor(frame, 210, 400, kRed);
  ExpectColor(frame, 235, 400, {0, 255, 0});
  ExpectColor(frame, 245, 395, {255, 255, 255});
}

// The page's point: pieces of several kinds, some cut at their row as they fall in, go to the
// GPU as one draw; only a turned piece under a clip needs a scissor of its own.
TEST_F(OffscreenDisplay, ABoardOfPiecesIsOneDraw) {
  Display().BatchDraws(true);
  for (int i = 0; i < 12; ++i) {
    SpriteDraw piece = Sprite(i % 2 ? "Split" : "White", {(i % 4) - 1.5f, (i / 4) - 1.0f}, {0.9f, 0.9f});
    if (i >= 8) piece.clipAboveWorldY = 1.0f;  // the top row is half hidden: canvas row 320
    list_.sprites.push_back(piece);
  }
  AddImage({nullptr, 0, 700, 480, 20, {0, 0, 0, 1}, 1});  // no texture: a draw of its own
  Display().Draw(list_);  // pictures made
  size_t before = Display().DrawRuns();
  Frame frame = Draw();
  EXPECT_EQ(Display().DrawRuns() - before, 2u);
  ExpectColor(frame, 240, 710, {0, 0, 0});
  ExpectColor(frame, 125, 315, kClear);  // a clipped White, above its row
  ExpectColor(frame, 125, 325, {255, 255, 255});
  ExpectColor(frame, 125, 400, {255, 255, 255});  // an unclipped one below

  list_.sprites[9].rotationDegrees = 30;
  before = Display().DrawRuns();
  Frame turned = Draw();
  EXPECT_EQ(Display().DrawRuns() - before, 4u);
  ExpectColor(turned, 125, 315, kClear);
  ExpectColor(turned, 200, 315, kClear);  // the turned one, clipped by a scissor
  ExpectColor(turned, 175, 324, kRed, 40);
  ExpectColor(turned, 225, 324, kBlue, 40);
}

TEST_P(DrawnBothWays, ImagesFillFromTheBottomUp) {
  AddImage({Assets::Sprite("White"), 100, 100, 100, 100, {1, 0, 0, 1}, 0.25f});  // rows 175..200
  AddImage({nullptr, 300, 100, 100, 100, {0, 0, 1, 1}, 0.5f});                   // rows 150..200
  AddImage({Assets::Sprite("White"), 100, 300, 100, 100, {1, 1, 1, 1}, 0});
  AddImage({nullptr, 300, 300, 100, 100, {0, 0, 1, 0.5f}, 1});
  AddImage({Assets::Sprite("Split"), 100, 500, 100, 100, {1, 1, 1, 1}, 1});
  Frame frame = Draw();
  ExpectColor(frame, 150, 170, kClear);
  ExpectColor(frame, 150, 180, kRed);
  ExpectColor(frame, 150, 198, kRed);
  ExpectColor(frame, 150, 203, kClear);
  ExpectColor(frame, 350, 145, kClear);
  ExpectColor(frame, 350, 155, kBlue);
  ExpectColor(frame, 150, 350, kClear);
  ExpectColor(frame, 350, 350, {26, 26, 153});
  ExpectColor(frame, 102, 550, kRed);
  ExpectColor(frame, 197, 550, kBlue);
  ExpectColor(frame, 97, 550, kClear);
  ExpectColor(frame, 203, 550, kClear);
}

TEST_P(DrawnBothWays, ArtDrawnAtAnotherAspectIsRasterisedAtThatShape) {
  // Square art in a 200 x 20 box: stretched after rasterising at 20 x 20, the bar would be a
  // purple smear; rasterised at 200 x 20 it is 8 px of blue with red right beside it.
  AddImage({Assets::Sprite("Bar"), 140, 100, 200, 20, {1, 1, 1, 1}, 1});
  AddImage({Assets::Sprite("BarNoViewBox"), 140, 200, 200, 20, {1, 1, 1, 1}, 1});
  list_.sprites = {Sprite("Bar", {0, 0}, {2.5f, 0.25f})};  // 200 x 20 canvas px at 140..340
  Frame frame = Draw();
  for (int y : {110, 210, 400}) {
    SCOPED_TRACE(y);
    ExpectColor(frame, 240, y, kBlue, 30);
    ExpectColor(frame, 232, y, kRed, 30);
    ExpectColor(frame, 248, y, kRed, 30);
    ExpectColor(frame, 142, y, kRed, 30);
    ExpectColor(frame, 338, y, kRed, 30);
  }
}

TEST_P(DrawnBothWays, TextSitsInItsBoxByAlignment) {
  static const std::string word = "Hi", twoLines = "Hi\nHi";
  const SDL_Rect box{40, 100, 400, 60};
  struct Case {
    TextAlign align;
    const std::string* text;
    bool outline;
  };
  SDL_Rect singleInk{};
  for (Case c : {Case{TextAlign::Left, &word, false}, Case{TextAlign::Center, &word, true},
                 Case{TextAlign::Right, &word, false}, Case{TextAlign::Center, &twoLines, false}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    list_.Clear();
    AddText({c.text, float(box.x), float(box.y), float(box.w), float(box.h), 24, {1, 1, 1, 1}, c.align, true, c.outline});
    Frame frame = Draw();
    SDL_Rect ink = frame.InkBox({0, 0, 480, 300}, kClear);
    ASSERT_GT(ink.w, 10);
    EXPECT_GE(ink.x, box.x - 3);
    EXPECT_LE(ink.x + ink.w, box.x + box.w + 3);
    EXPECT_NEAR(ink.y + ink.h / 2.0, box.y + box.h / 2.0, 5);
    if (c.align == TextAlign::Left) { EXPECT_LE(ink.x, box.x + 4); }
    if (c.align == TextAlign::Right) { EXPECT_GE(ink.x + ink.w, box.x + box.w - 4); }
    if (c.align == TextAlign::Center) { EXPECT_NEAR(ink.x + ink.w / 2.0, box.x + box.w / 2.0, 3); }
    if (c.text == &word && !c.outline) singleInk = ink;
    if (c.text == &twoLines) { EXPECT_GT(ink.h, singleInk.h * 18 / 10); }
    // The outline is dark; white text alone never goes darker than the background.
    bool dark = false;
    for (int y = ink.y; y < ink.y + ink.h; ++y)
      for (int x = ink.x; x < ink.x + ink.w; ++x) dark = dark || frame.At(x, y).r < 35;
    EXPECT_EQ(dark, c.outline);
  }
}

TEST_F(OffscreenDisplay, ScreenshotsFailCleanly) {
  EXPECT_FALSE(Display().SavePng((Folder() / "never.png").string()));  // nothing drawn yet
  Display().Draw(list_);
  EXPECT_FALSE(Display().SavePng((Folder() / "no such folder" / "x.png").string()));
  EXPECT_TRUE(Display().SavePng((Folder() / "ok.png").string()));
}

TEST_F(OffscreenDisplay, PrepareNamesUnreadableFiles) {
  EXPECT_NO_THROW(Display().Prepare(*Assets::Sprite("Split")));
  SpriteAsset missing{"Missing", Folder() / "sprites" / "Missing.svg", 900};
  for (const SpriteAsset* sprite : {Assets::Sprite("Broken"), static_cast<const SpriteAsset*>(&missing)}) {
    try {
      Display().Prepare(*sprite);
      ADD_FAILURE() << "no error for " << sprite->file;
    } catch (const AssetError& error) {
      EXPECT_NE(std::string(error.what()).find(sprite->file.string()), std::string::npos) << error.what();
    }
  }
}

TEST_F(OffscreenDisplay, CachesStayBoundedAndLetGoOfUnusedPictures) {
  std::vector<std::string> words(200);
  for (int i = 0; i < 200; ++i) {
    words[i] = "label " + std::to_string(i);
    list_.Clear();
    list_.sprites = {Sprite("White", {0, 0}, {0.5f + i * 0.01f, 0.5f + i * 0.01f})};
    AddText({&words[i], 0, 0, 480, 50, 20, {1, 1, 1, 1}, TextAlign::Center, true, true});
    Display().Draw(list_);
    ASSERT_LE(Display().CachedSprites(), 128u);
    ASSERT_LE(Display().CachedTexts(), 64u);
  }
  EXPECT_GT(Display().CachedSprites(), 100u);
  list_.Clear();
  for (int i = 0; i < 400; ++i) Display().Draw(list_);
  EXPECT_EQ(Display().CachedSprites(), 0u);
  EXPECT_EQ(Display().CachedTexts(), 0u);
}

// Where the GPU stretches pictures, a size met for one frame of an animation is not rasterised:
// the nearest picture of the sprite stands in, larger ones first; a size held into the next
// frame (on the page: for a few frames in a row) is rasterised sharp, and nothing stands in
// that is far off in size or shape.
TEST_F(OffscreenDisplay, NewSizesAreStretchedUntilTheyHold) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  {
    const SpriteAsset& white = *Assets::Sprite("White");
    SdlSpriteCache cache(renderer);
    cache.StretchNewSizes(true);
    auto size = [](SdlSpriteCache::Picture p) { return std::make_pair(p.w, p.h); };
    using Size = std::pair<int, int>;
    EXPECT_EQ(size(cache.Get(white, 100, 100)), Size(100, 100));  // nothing to stretch yet
    EXPECT_EQ(size(cache.Get(white, 250, 250)), Size(250, 250));  // beyond what may be stretched
    EXPECT_FALSE(cache.Stretched());
    cache.EndFrame();
    EXPECT_EQ(size(cache.Get(white, 150, 150)), Size(250, 250));  // shrinking the larger first
    EXPECT_EQ(size(cache.Get(white, 150, 150)), Size(250, 250));  // again within the same frame
    EXPECT_EQ(size(cache.Get(white, 90, 90)), Size(100, 100));
    EXPECT_EQ(size(cache.Get(white, 300, 300)), Size(250, 250));  // growing a little
    EXPECT_EQ(size(cache.Get(white, 100, 160)), Size(100, 160));  // another shape
    EXPECT_EQ(size(cache.Get(white, 40, 40)), Size(40, 40));      // shrinking too far
    EXPECT_EQ(size(cache.Get(white, 600, 600)), Size(600, 600));  // growing too far
    EXPECT_TRUE(cache.Stretched());
    EXPECT_EQ(cache.Size(), 5u);
    cache.EndFrame();
    EXPECT_FALSE(cache.Stretched());
    EXPECT_EQ(size(cache.Get(white, 150, 150)), Size(150, 150));  // held: rasterised
    cache.EndFrame();
    cache.EndFrame();
    EXPECT_EQ(size(cache.Get(white, 90, 90)), Size(100, 100));    // a frame skipped: new again
    cache.EndFrame();

    SdlSpriteCache patient(renderer);  // the page's way: a size settles after frames in a row
    patient.StretchNewSizes(true, 3);
    patient.Get(white, 100, 100);
    patient.EndFrame();
    for (Size want : {Size(100, 100), Size(100, 100), Size(110, 110)}) {  // held three frames
      EXPECT_EQ(size(patient.Get(white, 110, 110)), want);
      patient.EndFrame();
    }
    for (Size want : {Size(100, 100), Size(100, 100)}) {
      EXPECT_EQ(size(patient.Get(white, 90, 90)), want);
      patient.EndFrame();
    }
    patient.EndFrame();  // a frame skipped: counting starts again
    EXPECT_EQ(size(patient.Get(white, 90, 90)), Size(100, 100));

    SdlSpriteCache exact(renderer);  // a renderer that stretches in software: every size drawn
    exact.Get(white, 100, 100);
    EXPECT_EQ(size(exact.Get(white, 120, 120)), Size(120, 120));
    EXPECT_FALSE(exact.Stretched());
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Pictures share pages without overlapping, each framed by a copy of its own edge (what
// filtering a stretched picture reads past it); full pages refuse more, and a page whose
// pictures all went is filled afresh only after the frame, whose draws may still read it.
TEST(SpriteAtlas, PacksPicturesUntilFullAndReusesEmptiedPages) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  {
    SdlSpriteAtlas atlas(renderer, 64, 2);
    auto picture = [](int side, Uint8 red) {
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, red, 0, 255 - red, 255));
      return surface;
    };
    std::vector<SdlSpriteAtlas::Place> places;
    for (int i = 0; i < 8; ++i) {
      SDL_Surface* surface = picture(30, static_cast<Uint8>(i * 30));
      places.push_back(atlas.Add(surface));
      SDL_FreeSurface(surface);
      ASSERT_NE(places.back().texture, nullptr) << i;
    }
    EXPECT_EQ(atlas.Pages(), 2);
    for (size_t a = 0; a < places.size(); ++a)
      for (size_t b = a + 1; b < places.size(); ++b) {
        SDL_Rect one{places[a].x - 1, places[a].y - 1, 32, 32}, other{places[b].x - 1, places[b].y - 1, 32, 32};
        EXPECT_FALSE(places[a].page == places[b].page && SDL_HasIntersection(&one, &other)) << a << " " << b;
      }
    SDL_Surface* more = picture(30, 0);
    SDL_Surface* huge = picture(70, 0);
    EXPECT_EQ(atlas.Add(more).texture, nullptr);  // both pages full
    EXPECT_EQ(atlas.Add(huge).texture, nullptr);  // larger than a page

    // The first page as drawn: each picture's colour, and its edge repeated around it.
    SDL_RenderCopy(renderer, places[0].texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    auto red = [&](int x, int y) {
      Uint8 r, g, b;
      SDL_GetRGB(static_cast<Uint32*>(target->pixels)[y * (target->pitch / 4) + x], target->format, &r, &g, &b);
      return static_cast<int>(r);
    };
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(places[i].page, places[0].page);
      EXPECT_EQ(red(places[i].x + 15, places[i].y + 15), i * 30) << i;
      EXPECT_EQ(red(places[i].x - 1, places[i].y - 1), i * 30) << i;
      EXPECT_EQ(red(places[i].x + 30, places[i].y + 30), i * 30) << i;
    }

    for (int i = 0; i < 4; ++i) atlas.Release(places[i].page);
    EXPECT_EQ(atlas.Add(more).texture, nullptr);  // not within the frame
    atlas.EndFrame();
    SdlSpriteAtlas::Place again = atlas.Add(more);
    EXPECT_EQ(again.page, places[0].page);
    SDL_FreeSurface(more);
    SDL_FreeSurface(huge);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

// Pictures beyond what the atlas holds get textures of their own and still draw.
TEST_F(OffscreenDisplay, PicturesBeyondAFullAtlasStillDraw) {
  Display().BatchDraws(true);
  for (int i = 0; i < 30; ++i) {  // 480 to 509 px: four to a 1024 page, six pages for 24
    list_.sprites.push_back(Sprite("White", {0, 0}, {6.0f + i / 80.0f, 6.0f + i / 80.0f}));
    list_.sprites.back().color = i == 29 ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
  }
  Frame frame = Draw();
  ExpectColor(frame, 240, 400, {0, 255, 0});
  EXPECT_EQ(Display().CachedSprites(), 30u);
}

TEST_P(DrawnBothWays, WarmFramesMakeNoAllocationsOrNewTextures) {
  static const std::string score = "Score 100", level = "Level 3\nTarget 500";
  for (int i = 0; i < 20; ++i) {
    SpriteDraw s = Sprite(i % 2 ? "Split" : "White", {(i % 5) - 2.0f, (i / 5) - 2.0f}, {0.9f, 0.9f});
    s.rotationDegrees = i == 3 ? 20.0f : 0.0f;
    list_.sprites.push_back(s);
  }
  AddImage({Assets::Sprite("White"), 0, 0, 480, 80, {1, 0.8f, 0.9f, 1}, 1});
  AddImage({Assets::Sprite("Split"), 400, 10, 60, 60, {1, 1, 1, 1}, 0.6f});
  AddImage({nullptr, 0, 700, 480, 100, {0, 0, 0, 0.5f}, 1});
  AddText({&score, 0, 0, 480, 80, 30, {1, 1, 0, 1}, TextAlign::Center, true, true});
  AddText({&level, 0, 700, 480, 100, 20, {1, 1, 1, 1}, TextAlign::Left, false, false});
  for (int i = 0; i < 3; ++i) Display().Draw(list_);
  size_t sprites = Display().CachedSprites(), texts = Display().CachedTexts();
  long before = gAllocations.load();
  for (int i = 0; i < 30; ++i) {
    list_.texts[0].color.a = 1.0f - i / 60.0f;  // a fade is a tint, not a new texture
    Display().Draw(list_);
    Display().Present();
  }
  if (kCountsAllocations) {
    EXPECT_EQ(gAllocations.load() - before, 0);
  }
  EXPECT_EQ(Display().CachedSprites(), sprites);
  EXPECT_EQ(Display().CachedTexts(), texts);
}

// ---- sound ----

enum class SoundMode { DummyDevice, Disabled, NoDevice };

class Voices : public ::testing::TestWithParam<SoundMode> {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    Assets::SetFolder(Folder());
    if (GetParam() == SoundMode::DummyDevice) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (GetParam() == SoundMode::NoDevice) SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    ASSERT_EQ(SDL_Init(0), 0);
    audio_ = std::make_unique<SdlAudio>(GetParam() != SoundMode::Disabled);
    audio_->OpenDevice();
    tone_ = Assets::Clip("tone.wav");
    long_ = Assets::Clip("long.wav");
  }
  void TearDown() override {
    audio_.reset();
    SDL_Quit();
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
  }
  // Waits like frames do, pumping the voices.
  void Wait(int ms) {
    for (int t = 0; t < ms; t += 5) {
      audio_->EndFrame();
      SDL_Delay(5);
    }
    audio_->EndFrame();
  }
  // Pumps the voices like frames do until `done` holds; false if it did not within 20 s. A
  // check that something has ended waits for it this way: a busy machine only makes it later.
  template <class Done>
  bool WaitUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (audio_->EndFrame(); !done(); audio_->EndFrame()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      SDL_Delay(5);
    }
    return true;
  }
  // A single pass of `clip` started now on a voice of its own ends when a pass started now on
  // another voice does: waiting for it is waiting for that pass to end, however slow the machine.
  int Yardstick(const ClipAsset* clip) {
    int voice = audio_->CreateVoice();
    audio_->Play(voice, clip, false, false);
    return voice;
  }
  bool Ended(int voice) { return WaitUntil([&] { return !audio_->IsPlaying(voice); }); }
  std::unique_ptr<SdlAudio> audio_;
  const ClipAsset* tone_ = nullptr;  // 200 ms
  const ClipAsset* long_ = nullptr;  // 500 ms
};

TEST_P(Voices, StartsSilentOnlyWhenItHasTo) {
  EXPECT_EQ(audio_->Silent(), GetParam() != SoundMode::DummyDevice);
  int noDeviceLines = 0;
  for (const std::string& line : Log::Lines())
    noDeviceLines += line.rfind("audio: no sound device (", 0) == 0 && line.find("playing silently") != std::string::npos;
  EXPECT_EQ(noDeviceLines, GetParam() == SoundMode::NoDevice ? 1 : 0);
}

TEST_P(Voices, SinglePassEndsAndLoopsKeepGoing) {
  int once = audio_->CreateVoice(), looping = audio_->CreateVoice();
  audio_->Play(once, tone_, false, false);
  audio_->Play(looping, tone_, true, false);
  EXPECT_TRUE(audio_->IsPlaying(once));
  ASSERT_TRUE(Ended(once));
  EXPECT_TRUE(audio_->IsPlaying(looping));
  audio_->Stop(looping);
  EXPECT_FALSE(audio_->IsPlaying(looping));
}

TEST_P(Voices, MutedVoicesKeepPlaying) {
  int voice = audio_->CreateVoice();
  audio_->Play(voice, tone_, true, true);
  Wait(50);
  audio_->SetMute(voice, false);
  audio_->SetMute(voice, true);
  Wait(250);
  EXPECT_TRUE(audio_->IsPlaying(voice));
  if (!audio_->Silent()) { EXPECT_EQ(Mix_Volume(voice, -1), 0); }
}

TEST_P(Voices, LoopingSwitchedOnMidPassKeepsItPlaying) {
  int voice = audio_->CreateVoice();
  audio_->Play(voice, long_, false, false);
  int firstPass = Yardstick(long_);
  Wait(100);
  ASSERT_TRUE(audio_->IsPlaying(voice));
  audio_->SetLoop(voice, true);
  ASSERT_TRUE(Ended(firstPass));
  Wait(50);
  EXPECT_TRUE(audio_->IsPlaying(voice));
  if (!audio_->Silent()) { EXPECT_TRUE(Mix_Playing(voice)); }  // really restarted, not just reported
}

TEST_P(Voices, LoopingSwitchedOffLetsThePassFinish) {
  int voice = audio_->CreateVoice();
  audio_->Play(voice, long_, true, false);
  ASSERT_TRUE(Ended(Yardstick(long_)));  // now just into the second pass
  audio_->SetLoop(voice, false);
  audio_->EndFrame();
  EXPECT_TRUE(audio_->IsPlaying(voice));  // most of the pass is left
  EXPECT_TRUE(Ended(voice));
  // Switching it back on before the pass ends keeps it looping.
  audio_->Play(voice, long_, true, false);
  ASSERT_TRUE(Ended(Yardstick(long_)));
  audio_->SetLoop(voice, false);
  audio_->EndFrame();
  audio_->SetLoop(voice, true);
  ASSERT_TRUE(Ended(Yardstick(long_)));  // past the end of the pass that was to be the last
  Wait(50);
  EXPECT_TRUE(audio_->IsPlaying(voice));
  if (!audio_->Silent()) { EXPECT_TRUE(Mix_Playing(voice)); }
}

TEST_P(Voices, PrepareNamesUndecodableClips) {
  EXPECT_NO_THROW(audio_->Prepare(*tone_));
  const ClipAsset* broken = Assets::Clip("broken.wav");
  try {
    audio_->Prepare(*broken);
    ADD_FAILURE() << "no error";
  } catch (const AssetError& error) {
    EXPECT_NE(std::string(error.what()).find(broken->file.string()), std::string::npos) << error.what();
  }
}

// Round music plays a single pass, then loops; the round's effects load their clips meanwhile.
TEST_P(Voices, ClipsLoadedWhileAVoicePlaysLeaveItIntact) {
  int music = audio_->CreateVoice(), effect = audio_->CreateVoice();
  audio_->Play(music, tone_, false, false);
  audio_->SetLoop(music, true);
  for (int i = 0; i < kExtraClips; ++i) {
    const ClipAsset* extra = Assets::Clip("extra" + std::to_string(i) + ".wav");
    if (i % 2) audio_->Prepare(*extra); else audio_->Play(effect, extra, false, false);
  }
  Wait(700);  // past three ends of the pass, each restarted by Pump
  EXPECT_TRUE(audio_->IsPlaying(music));
  audio_->SetLoop(music, false);  // reads the clip's length to let the pass finish
  EXPECT_TRUE(Ended(music));
}

// The window opens the device only after its first picture; sounds started before carry on.
TEST_P(Voices, VoicesStartedBeforeTheDeviceOpensCarryOn) {
  audio_.reset();
  audio_ = std::make_unique<SdlAudio>(GetParam() != SoundMode::Disabled);
  EXPECT_TRUE(audio_->Silent());
  int music = audio_->CreateVoice(), muted = audio_->CreateVoice(), once = audio_->CreateVoice();
  audio_->Play(music, tone_, true, false);
  audio_->Play(muted, tone_, true, true);
  audio_->Play(once, tone_, false, false);
  audio_->OpenDevice();
  audio_->OpenDevice();  // a second call changes nothing
  EXPECT_EQ(audio_->Silent(), GetParam() != SoundMode::DummyDevice);
  audio_->EndFrame();
  EXPECT_TRUE(audio_->IsPlaying(music));
  EXPECT_TRUE(audio_->IsPlaying(muted));
  if (!audio_->Silent()) {
    EXPECT_TRUE(Mix_Playing(music));
    EXPECT_EQ(Mix_Volume(muted, -1), 0);
    EXPECT_FALSE(audio_->IsPlaying(once));
  }
  ASSERT_TRUE(Ended(once));
  Wait(250);  // past the end of the loop's first pass
  EXPECT_TRUE(audio_->IsPlaying(music));
}

INSTANTIATE_TEST_SUITE_P(Modes, Voices,
                         ::testing::Values(SoundMode::DummyDevice, SoundMode::Disabled, SoundMode::NoDevice));

// ---- clock ----

TEST(SdlClockTest, StepsAreFixedAndEachStepReadsOneTimeOfDay) {
  SdlClock clock;
  // Real time paces the steps from outside (StepPacer); a step itself always lasts 1/60 s.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(clock.FrameTicks(), kSixtiethOfASecond);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalTime time = clock.Local();
  int diff = (time.hour * 3600 + time.minute * 60 + time.second) - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  EXPECT_TRUE(diff >= -1 && diff <= 2) << diff;
  // Within one step the time of day stands, however long the step takes.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  LocalTime later = clock.Local();
  EXPECT_EQ(later.second, time.second);
  clock.FrameTicks();
  EXPECT_NE(clock.Local().second, time.second);
}

// ---- window input (needs an X server: run under xvfb-run) ----

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    Log::SetEcho(false);
    device_ = std::make_unique<SdlDevice>(SdlOptions{false, false, "input test"});
  }
  void Resize(int w, int h) {
    SDL_Window* window = SDL_GetWindowFromID(1);
    SDL_SetWindowSize(window, w, h);
    // The X server answers when it gets to it: up to 20 s on a busy machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      int ww = 0, wh = 0;
      SDL_PumpEvents();
      SDL_GetWindowSize(window, &ww, &wh);
      if (ww == w && wh == h) return;
      SDL_Delay(10);
    }
    FAIL() << "window did not resize within 20 s";
  }
  InputState Read(std::initializer_list<SDL_Event> events) {
    for (SDL_Event e : events) SDL_PushEvent(&e);
    InputState state;
    device_->GetInput().Read(++frame_, state);
    return state;
  }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Key(SDL_Keycode key, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
  }
  std::unique_ptr<SdlDevice> device_;
  int64_t frame_ = 0;
};

TEST_F(WindowInput, MousePressesMapThroughTheLetterbox) {
  Resize(800, 600);  // canvas 360 x 600 at x = 220
  InputState press = Read({Mouse(SDL_MOUSEBUTTONDOWN, 220 + 180, 300)});
  EXPECT_TRUE(press.pointerWentDown);
  EXPECT_TRUE(press.pointerHeld);
  EXPECT_NEAR(press.pointerCanvas.x, 240, 0.01f);
  EXPECT_NEAR(press.pointerCanvas.y, 400, 0.01f);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 220;
  move.motion.y = 0;
  InputState held = Read({move});
  EXPECT_FALSE(held.pointerWentDown);
  EXPECT_TRUE(held.pointerHeld);
  EXPECT_NEAR(held.pointerCanvas.x, 0, 0.01f);
  EXPECT_NEAR(held.pointerCanvas.y, 0, 0.01f);
  EXPECT_FALSE(Read({Mouse(SDL_MOUSEBUTTONUP, 220, 0)}).pointerHeld);

  // SDL's mouse copy of a touch is not a second press.
  EXPECT_FALSE(Read({Mouse(SDL_MOUSEBUTTONDOWN, 400, 300, SDL_TOUCH_MOUSEID)}).pointerWentDown);
}

TEST_F(WindowInput, FirstFingerIsThePointer) {
  Resize(800, 800);  // canvas 480 x 800 at x = 160
  InputState tap = Read({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), Mouse(SDL_MOUSEBUTTONDOWN, 400, 400, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(tap.pointerWentDown);
  EXPECT_NEAR(tap.pointerCanvas.x, 240, 0.01f);
  EXPECT_NEAR(tap.pointerCanvas.y, 400, 0.01f);
  InputState second = Read({Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)});
  EXPECT_FALSE(second.pointerWentDown);
  EXPECT_NEAR(second.pointerCanvas.x, 240, 0.01f);
  EXPECT_TRUE(Read({Finger(SDL_FINGERUP, 8, 0.9f, 0.9f)}).pointerHeld);
  InputState up = Read({Finger(SDL_FINGERUP, 7, 160.0f / 800, 0)});
  EXPECT_FALSE(up.pointerHeld);
  EXPECT_NEAR(up.pointerCanvas.x, 0, 0.01f);
}

TEST_F(WindowInput, BackKeyAndClosing) {
  EXPECT_TRUE(Read({Key(SDLK_ESCAPE, false)}).backKeyWentDown);
  EXPECT_FALSE(Read({Key(SDLK_ESCAPE, true)}).backKeyWentDown);
  EXPECT_FALSE(Read({}).backKeyWentDown);
  EXPECT_TRUE(Read({Key(SDLK_AC_BACK, false)}).backKeyWentDown);
  EXPECT_FALSE(device_->GetInput().QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Read({quit});
  EXPECT_TRUE(device_->GetInput().QuitRequested());
}

// The GL name comes from a child process: the game itself loads no GL driver and gains none of
// its threads. Under Xvfb the answer is Mesa's software GL.
TEST(GlProbe, NamesTheGlDriverFromAChildProcess) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
  auto threads = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
  };
  int before = threads();
  SdlGlProbe probe(std::chrono::seconds(20));  // the game's 2 s is for start-up; Xvfb's GL may be slow to come
  probe.Start();
  probe.Go();
  std::optional<std::string> name = probe.Answer();
  ASSERT_TRUE(name.has_value());
  EXPECT_TRUE(IsSoftwareGl(*name)) << *name;
  EXPECT_EQ(probe.Answer(), name);  // asked once
  EXPECT_EQ(threads(), before);
}

// The software window redraws only the rectangle around what changed: a mark outside it
// survives, and inside it the frame is what a whole redraw gives.
TEST_F(WindowInput, SoftwareWindowRedrawsOnlyWhatChanged) {
  device_.reset();
  Assets::SetFolder(Folder());
  device_ = std::make_unique<SdlDevice>(SdlOptions{false, false, "software test", RendererOption::Software});
  auto& display = static_cast<SdlDisplay&>(device_->GetDisplay());
  ASSERT_EQ(display.RendererName(), "software");
  std::string seconds = "12";
  DrawList list;
  list.cameraHalfHeight = 5;
  list.clearColor = {0.2f, 0.2f, 0.2f, 1};
  SpriteDraw moving;
  moving.sprite = Assets::Sprite("White");
  moving.centerWorld = {-1, 2};
  moving.sizeWorld = {1, 1};
  list.sprites.push_back(moving);
  list.widgets.push_back({true, 0});
  list.texts.push_back({&seconds, 300, 600, 120, 60, 40, {1, 1, 0, 1}, TextAlign::Center, true, true});
  display.Draw(list);
  display.Present();

  SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
  ASSERT_NE(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
  SDL_Rect mark{20, 20, 4, 4};  // far from the sprite and the label
  SDL_RenderFillRect(renderer, &mark);
  SDL_RenderFlush(renderer);

  list.sprites[0].centerWorld = {-1, 1.5f};
  seconds = "13";
  display.Draw(list);
  fs::path partPng = Folder() / "part.png", wholePng = Folder() / "whole.png";
  ASSERT_TRUE(display.SavePng(partPng.string()));
  display.LosePicture();
  display.Draw(list);
  ASSERT_TRUE(display.SavePng(wholePng.string()));
  Frame part(partPng), whole(wholePng);
  ExpectColor(part, 21, 21, {255, 0, 255}, 0);
  ExpectColor(whole, 21, 21, kClear);
  int differing = 0;
  for (int y = 0; y < part.H(); ++y)
    for (int x = 0; x < part.W(); ++x) {
      if (x >= mark.x && x < mark.x + mark.w && y >= mark.y && y < mark.y + mark.h) continue;
      Rgb a = part.At(x, y), b = whole.At(x, y);
      differing += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(WindowInput, ScreenshotOfALetterboxedWindowIsTheCanvas) {
  Resize(800, 600);
  DrawList list;
  list.clearColor = {0, 0, 1, 1};
  Display& display = device_->GetDisplay();
  // A GL back buffer takes its new size at the next swap, so show one frame first.
  display.Draw(list);
  display.Present();
  display.Draw(list);
  fs::path png = Folder() / "window.png";
  ASSERT_TRUE(display.SavePng(png.string()));
  Frame frame(png);
  ASSERT_EQ(frame.W(), kCanvasWidth);
  ASSERT_EQ(frame.H(), kCanvasHeight);
  ExpectColor(frame, 1, 1, kBlue);  // no black bar in the picture
  ExpectColor(frame, 478, 798, kBlue);
}

// The screenshot button's capture: the frame just drawn, pixel for pixel as a screenshot run
// saves it, with pixel (x, 0) on the bottom row.
TEST_F(OffscreenDisplay, CaptureCopiesTheDrawnFrameLowerLeftFirst) {
  list_.sprites.push_back(Sprite("Split", {0, 1}, {2, 2}));
  AddImage({Assets::Sprite("Bar"), 0, 700, 480, 100, {1, 1, 1, 1}, 1});
  Frame frame = Draw();
  Texture picture(480, 800);
  ASSERT_TRUE(Display().ReadFrame(picture));
  int differing = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 480; ++x) {
      Rgb want = frame.At(x, 799 - y);
      Texture::Rgb got = picture.Pixel(x, y);
      differing += got.r != want.r || got.g != want.g || got.b != want.b;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(picture.Pixel(240, 50), (Texture::Rgb{0, 0, 255})) << "the bar art at the bottom";
}

// The screenshot panel: a picture made at run time, scaled into its box, new pixels shown
// once applied.
TEST_F(OffscreenDisplay, RunTimePicturesAreDrawnScaledIntoTheirBox) {
  auto picture = std::make_shared<Texture>(480, 800);
  auto paint = [&](Texture::Rgb top, Texture::Rgb bottom) {
    for (int row = 0; row < 800; ++row)
      for (int x = 0; x < 480; ++x) {
        Texture::Rgb c = row < 400 ? top : bottom;
        uint8_t* at = picture->Data() + row * picture->Pitch() + x * 3;
        at[0] = c.r, at[1] = c.g, at[2] = c.b;
      }
    picture->Apply();
  };
  paint({255, 0, 0}, {0, 0, 255});
  ImageDraw image{nullptr, 120, 200, 240, 400, {1, 1, 1, 1}, 1};
  image.texture = picture.get();
  image.textureVersion = picture->Version();
  AddImage(image);
  Frame first = Draw();
  ExpectColor(first, 240, 250, kRed);
  ExpectColor(first, 240, 550, kBlue);
  ExpectColor(first, 100, 400, kClear);
  ExpectColor(first, 380, 400, kClear);
  paint({0, 255, 0}, {0, 255, 0});
  list_.images[0].textureVersion = picture->Version();
  Frame second = Draw();
  ExpectColor(second, 240, 250, {0, 255, 0});
}

TEST_F(OffscreenDisplay, SharedPicturesAreWrittenAsPngsThatDecodeToThePicture) {
  Texture picture(31, 17);
  for (int i = 0; i < picture.Pitch() * picture.Height(); ++i) picture.Data()[i] = static_cast<uint8_t>(i * 7);
  SdlPngWriter writer;
  std::string error;
  fs::path file = Folder() / "shared.png";
  std::vector<uint8_t> png;
  ASSERT_TRUE(writer.EncodePng(picture, png, error)) << error;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  Texture decoded(0, 0);
  ASSERT_TRUE(LoadPictureRgb24(file.string(), decoded, error)) << error;
  ASSERT_EQ(decoded.Width(), 31);
  ASSERT_EQ(decoded.Height(), 17);
  EXPECT_TRUE(std::equal(picture.Data(), picture.Data() + picture.Pitch() * picture.Height(), decoded.Data()));
  Texture empty(0, 0);
  EXPECT_FALSE(writer.EncodePng(empty, png, error));
  EXPECT_EQ(error, "the picture is empty");
}

TEST_F(WindowInput, CaptureOfALetterboxedWindowIsTheCanvas) {
  Resize(800, 600);
  DrawList list;
  list.clearColor = {0, 0, 1, 1};
  Display& display = device_->GetDisplay();
  display.Draw(list);
  display.Present();
  display.Draw(list);
  Texture picture(480, 800);
  ASSERT_TRUE(display.ReadFrame(picture));
  for (auto [x, y] : {std::pair{1, 1}, std::pair{478, 798}, std::pair{240, 400}})
    EXPECT_EQ(picture.Pixel(x, y), (Texture::Rgb{0, 0, 255})) << x << "," << y;
}

// Layouts measure a label before it is drawn: the measure is the width the font draws, so a
// count placed by it neither runs past its room nor leaves a gap.
TEST_F(OffscreenDisplay, TextIsDrawnAsWideAsItIsMeasured) {
  for (const std::string text : {"126/101", "9999/9999", "41/27", "Score 1380"}) {
    for (bool bold : {true, false}) {
      SCOPED_TRACE(text + (bold ? " bold" : " regular"));
      list_.Clear();
      AddText({&text, 20, 100, 440, 60, 28, {1, 1, 1, 1}, TextAlign::Left, bold, false});
      SDL_Rect ink = Draw().InkBox({0, 0, 480, 300}, kClear);
      float measured = TextWidthPixels(text, 28, bold);
      EXPECT_LE(ink.w, measured + 1);
      EXPECT_GE(ink.w, measured * 0.9f);
    }
  }
}

}  // namespace
