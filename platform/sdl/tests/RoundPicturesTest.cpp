// Pictures of rounds drawn by the game's offscreen renderer (`candy --screenshot`), checked
// pixel by pixel where a player saw something wrong.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// One screenshot of a round, read back from its PNG.
class Shot {
 public:
  explicit Shot(const std::string& arguments) {
    fs::path png = fs::temp_directory_path() / ("round_pictures-" + std::to_string(getpid()) + ".png");
    std::string command = std::string(CANDY_EXE) + " --screenshot " + png.string() + " " + arguments + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (loaded) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
    fs::remove(png);
  }
  ~Shot() { SDL_FreeSurface(surface_); }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool Loaded() const { return surface_ != nullptr; }
  Rgb At(int x, int y) const {
    const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

constexpr int kTopBarBottom = 128;  // the top bar's panel ends here on the canvas

// Pieces pouring in from above the board are cut at the tray's drawn top edge: above it, the
// sky between the top bar and the tray looks the same while they fall as on a settled board.
TEST(RoundPictures, FallingPiecesShowOnlyBelowTheTraysEdge) {
  Shot falling("--frames 285 --seed 7 --level 1");
  Shot settled("--frames 600 --seed 7 --level 1");
  ASSERT_TRUE(falling.Loaded() && settled.Loaded());
  // The tray's light border stands out of the smooth sky: its top edge is the first sharp step
  // down the middle of the settled picture (the pieces there rest below it).
  int trayTop = kTopBarBottom + 2;
  while (trayTop < 200 && Distance(settled.At(240, trayTop), settled.At(240, trayTop - 1)) < 20) ++trayTop;
  ASSERT_LT(trayTop, 200) << "no tray edge under the top bar";
  int differing = 0;
  for (int y = kTopBarBottom + 1; y < trayTop; ++y)
    for (int x = 20; x < 460; ++x) differing += Distance(falling.At(x, y), settled.At(x, y)) > 24 ? 1 : 0;
  RecordProperty("trayTop", trayTop);
  EXPECT_EQ(differing, 0) << "pixels between the top bar (" << kTopBarBottom << ") and the tray (" << trayTop
                          << ") show falling pieces";
}

}  // namespace
