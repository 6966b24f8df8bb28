// Checks of the SDL device in a window (run on an X server of their own): input through the
// letterbox, the X server asked and the GL driver's name from a child, the software window's
// partial redraws, the batched GL window, and screenshots and captures of a letterboxed window.
#include "platform/sdl/tests/SdlTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/RendererChoice.h"
#include "platform/core/Texture.h"
#include "platform/sdl/SdlGlProbe.h"
#include "platform/sdl/SdlXServerCheck.h"

using namespace platform;
using namespace sdl_test;

namespace {

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    Log::SetEcho(false);
    device_ = std::make_unique<SdlDevice>(SilentDevice(false, "input test"));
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

TEST_F(WindowInput, EscapeAndThePhonesBackKeyAreTheBackKeyOncePerPress) {
  EXPECT_TRUE(Read({Key(SDLK_ESCAPE, false)}).backKeyWentDown);
  EXPECT_FALSE(Read({Key(SDLK_ESCAPE, true)}).backKeyWentDown);
  EXPECT_FALSE(Read({}).backKeyWentDown);
  EXPECT_TRUE(Read({Key(SDLK_AC_BACK, false)}).backKeyWentDown);
  EXPECT_FALSE(device_->GetInput().QuitRequested());
}

TEST_F(WindowInput, ClosingTheWindowAsksToQuit) {
  Read({});
  EXPECT_FALSE(device_->GetInput().QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Read({quit});
  EXPECT_TRUE(device_->GetInput().QuitRequested());
}

// A scene of the kinds a round draws: pieces at fractional places, one turned, one cut at its
// row, one half faded; a bar image and a label over them.
DrawList RoundLikeScene(const std::string& label) {
  DrawList list;
  list.cameraHalfHeight = 5;
  list.clearColor = {0.2f, 0.2f, 0.2f, 1};
  for (int i = 0; i < 12; ++i) {
    SpriteDraw piece;
    piece.sprite = Assets::Sprite(i % 3 == 0 ? "Split" : i % 3 == 1 ? "White" : "Bar");
    piece.centerWorld = {(i % 4) * 1.13f - 1.7f, (i / 4) * 1.21f - 1.3f};
    piece.sizeWorld = {0.93f, 0.93f};
    piece.sequence = static_cast<uint32_t>(i);
    list.sprites.push_back(piece);
  }
  list.sprites[5].rotationDegrees = 30;
  list.sprites[9].clipAboveWorldY = 1.2f;
  list.sprites[10].color = {1, 1, 1, 0.5f};
  list.widgets.push_back({false, 0});
  list.images.push_back({Assets::Sprite("Bar"), 0, 700, 480, 100, {1, 1, 1, 1}, 1});
  list.widgets.push_back({true, 0});
  list.texts.push_back({&label, 0, 20, 480, 60, 36, {1, 1, 0, 1}, TextAlign::Center, true, true});
  return list;
}

// The page's drawing path on the desktop's GL (--renderer batched) shows what the software
// window shows. A sprite copied whole sits at whole pixels; one in a batch lies where its
// geometry says, and each renderer rounds its edges its own way: the two may differ along the
// edges of the art (a few hundred pixels of the 384,000), never over a whole sprite.
TEST_F(WindowInput, BatchedGlShowsWhatTheSoftwareWindowShows) {
#if defined(__SANITIZE_ADDRESS__)
  // Mesa's software GL compiles its shaders with LLVM, which registers their unwind tables
  // under the unwinder's lock and allocates meanwhile; the sanitizer's slow unwinder (these
  // checks need it for SDL_image's leak) takes that lock again from the allocation and hangs.
  GTEST_SKIP() << "a GL driver in this process deadlocks the sanitizer's unwinder";
#endif
  const std::string label = "Score 1234";
  auto picture = [&](RendererOption renderer, const char* name, bool batched) {
    device_.reset();
    Assets::SetFolder(Folder());
    device_ = std::make_unique<SdlDevice>(SilentDevice(false, "batched test", renderer));
    auto& display = static_cast<SdlDisplay&>(device_->GetDisplay());
    EXPECT_EQ(display.RendererName(), name);
    EXPECT_EQ(display.Batching(), batched);
    DrawList list = RoundLikeScene(label);
    display.Draw(list);
    display.Present();
    display.Draw(list);
    auto frame = std::make_unique<Texture>(kCanvasWidth, kCanvasHeight);
    EXPECT_TRUE(display.ReadFrame(*frame));
    return frame;
  };
  std::unique_ptr<Texture> software = picture(RendererOption::Software, "software", false);
  std::unique_ptr<Texture> batched = picture(RendererOption::Batched, "opengl", true);
  int apart = 0;
  long long sum = 0;
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int x = 0; x < kCanvasWidth; ++x) {
      Texture::Rgb a = software->Pixel(x, y), b = batched->Pixel(x, y);
      int r = std::abs(a.r - b.r), g = std::abs(a.g - b.g), bl = std::abs(a.b - b.b);
      sum += r + g + bl;
      apart += std::max({r, g, bl}) > 48;
    }
  double mean = sum / (3.0 * kCanvasWidth * kCanvasHeight);
  std::printf("batched GL against the software window: mean %.3f levels a channel, %d pixels over 48 levels\n", mean,
              apart);
  EXPECT_LT(mean, 1.0);
  EXPECT_LT(apart, kCanvasWidth * kCanvasHeight / 200);
}

// Before SDL starts, the X server is asked whether it renders directly; Xvfb does not, so the
// automatic choice needs no GL driver's name. With no server to reach there is nothing to ask.
TEST(XServerCheck, AsksTheServerForDirectRendering) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
  {
    SdlXServerCheck check;
    EXPECT_TRUE(check.Reachable());
    EXPECT_FALSE(check.DirectRendering()) << "Xvfb has neither DRI nor NVIDIA's GLX";
  }
  ScopedEnvironment noServer("DISPLAY", ":4097");
  SdlXServerCheck unreachable;
  EXPECT_FALSE(unreachable.Reachable());
  EXPECT_FALSE(unreachable.DirectRendering());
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
  device_ = std::make_unique<SdlDevice>(SilentDevice(false, "software test", RendererOption::Software));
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

}  // namespace
