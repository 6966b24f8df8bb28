// How fast and how small SDL alone opens the game's window: the same 480 x 800 window and
// renderer choice as the SDL device, one cleared frame, then the time and peak memory.
// With --sprites N it then keeps drawing N moving 56-pixel sprites every 1/60 s until the
// window is closed: the floor for what the game costs while its pieces move.
// Usage: bare_sdl_window [--renderer software|gpu] [--sprites N]
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/core/Device.h"

namespace {
double MonotonicMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Milliseconds since the kernel started this process (field 22 of /proc/self/stat counts
// clock ticks since boot), or -1 if it cannot be read.
double MsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) {
      double startMs = std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
      return MonotonicMs(CLOCK_BOOTTIME) - startMs;
    }
  }
  return -1;
}

long PeakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Draws `count` sprites every frame, each gliding on its own small circle, until closed.
void DrawSpritesUntilClosed(SDL_Renderer* renderer, int count) {
  SDL_Surface* square = SDL_CreateRGBSurfaceWithFormat(0, 56, 56, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(square, nullptr, SDL_MapRGBA(square->format, 230, 60, 90, 255));
  SDL_Texture* piece = SDL_CreateTextureFromSurface(renderer, square);
  SDL_FreeSurface(square);
  SDL_SetTextureBlendMode(piece, SDL_BLENDMODE_BLEND);
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 next = SDL_GetPerformanceCounter();
  for (int frame = 0;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) {
        SDL_DestroyTexture(piece);
        return;
      }
    SDL_SetRenderDrawColor(renderer, 26, 26, 38, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < count; ++i) {
      double angle = (frame + i * 7) * 0.05;
      SDL_Rect target{20 + (i % 7) * 64 + static_cast<int>(6 * std::cos(angle)),
                      160 + (i / 7) * 64 + static_cast<int>(6 * std::sin(angle)), 56, 56};
      SDL_RenderCopy(renderer, piece, nullptr, &target);
    }
    SDL_RenderPresent(renderer);
    next += frequency / 60;
    Uint64 now = SDL_GetPerformanceCounter();
    if (now < next) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
    else next = now;
  }
}
}  // namespace

int main(int argc, char** argv) {
  double entryMs = MonotonicMs(CLOCK_MONOTONIC);
  bool software = false;
  int sprites = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--renderer") == 0) software = std::strcmp(argv[i + 1], "software") == 0;
    if (std::strcmp(argv[i], "--sprites") == 0) sprites = std::atoi(argv[i + 1]);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  // Same as platform/sdl/SdlDisplay.cpp: the same hints, a resizable high-DPI portrait window,
  // an accelerated renderer with vsync, else the software one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("Candy Harvest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        platform::kCanvasWidth, platform::kCanvasHeight,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* renderer =
      software ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 26, 26, 38, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  double firstFrameMs = MonotonicMs(CLOCK_MONOTONIC) - entryMs;
  double sinceStartMs = MsSinceProcessStart();

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::printf("renderer %s%s\n", info.name ? info.name : "?",
              (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " (vsync)" : "");
  std::printf("first frame after %.1f ms (from main)", firstFrameMs);
  if (sinceStartMs >= 0)
    std::printf(", %.0f ms from process start (10 ms resolution)", sinceStartMs);
  std::printf("\npeak RSS %ld kB\n", PeakRssKb());
  std::fflush(stdout);
  if (sprites > 0) DrawSpritesUntilClosed(renderer, sprites);

  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
