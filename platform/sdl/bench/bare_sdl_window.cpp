// How fast and how small SDL alone opens the game's window: the same 480 x 800 window and
// renderer choice as the SDL device, one cleared frame, then the time and peak memory.
// A yardstick for the game's own start-up; plain main, run it directly.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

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
}  // namespace

int main(int, char**) {
  double entryMs = MonotonicMs(CLOCK_MONOTONIC);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  // Same as platform/sdl/SdlDisplay.cpp: the same hints, a resizable high-DPI portrait window,
  // an accelerated renderer with vsync, else the software one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("Candy Harvest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 800,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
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

  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
