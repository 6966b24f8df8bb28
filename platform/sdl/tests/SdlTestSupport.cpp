// The scratch folder of the SDL device's checks, and the count of heap allocations.
#include "platform/sdl/tests/SdlTestSupport.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <new>

#include <unistd.h>

// Counts C++ heap allocations, to check that a warm frame makes none.
static std::atomic<long> gAllocations{0};
#if defined(__SANITIZE_ADDRESS__)
const bool sdl_test::kCountsAllocations = false;
#else
const bool sdl_test::kCountsAllocations = true;
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#endif

namespace sdl_test {

long Allocations() { return gAllocations.load(); }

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

}  // namespace sdl_test
