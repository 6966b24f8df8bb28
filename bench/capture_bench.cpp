// The screenshot button's capture on the offscreen SDL display at 480 x 800: the copy of the
// drawn frame alone, the whole frame that captures, and heap allocations in the frames after it
// (counted by a replaced global operator new); then share's save of the picture, beside them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchRound.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlPictures.h"
#include "platform/services/ScreenCapture.h"
#include "platform/store/AtomicFile.h"
#include "platform/widgets/Widgets.h"

namespace {

std::unique_ptr<platform::SdlDevice> OffscreenDevice() {
  platform::SdlOptions options;
  options.offscreen = true;
  options.audio = false;
  return std::make_unique<platform::SdlDevice>(options);
}

platform::Button& CameraButton(BenchRound& round) {
  return *round.runtime->Find("Screenshot")->GetComponent<platform::Button>();
}

// A round whose board has settled, drawn once: what the camera button captures.
void DrawSettled(BenchRound& round) {
  round.RunUntilBoardSettles();
  round.runtime->RequestRedraw();
  round.runtime->Frame();
}

// The copy alone: the drawn frame into the picture's rows, converting to RGB24 on the way.
void ReadFrame480x800(benchmark::State& state) {
  auto device = OffscreenDevice();
  BenchRound round(1, {}, 100000, &device->GetDisplay());
  DrawSettled(round);
  platform::Texture picture(platform::ScreenCapture::ScreenWidth(), platform::ScreenCapture::ScreenHeight());
  for (auto _ : state) {
    device->GetDisplay().ReadFrame(picture);
    benchmark::DoNotOptimize(picture.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * picture.Pitch() * picture.Height());
}
BENCHMARK(ReadFrame480x800)->Unit(benchmark::kMicrosecond);

// What a capture does beyond the copy: a new full-screen picture each time (its memory is
// fresh pages from the system), then the copy into it.
void NewPictureAndReadFrame(benchmark::State& state) {
  auto device = OffscreenDevice();
  BenchRound round(1, {}, 100000, &device->GetDisplay());
  DrawSettled(round);
  for (auto _ : state) {
    auto picture = std::make_shared<platform::Texture>(platform::ScreenCapture::ScreenWidth(),
                                                       platform::ScreenCapture::ScreenHeight());
    device->GetDisplay().ReadFrame(*picture);
    benchmark::DoNotOptimize(picture->Data());
  }
}
BENCHMARK(NewPictureAndReadFrame)->Unit(benchmark::kMicrosecond);

// A settled round frame that is drawn, for comparison with the capture frame below.
void DrawnFrame(benchmark::State& state) {
  auto device = OffscreenDevice();
  BenchRound round(1, {}, 100000, &device->GetDisplay());
  round.RunUntilBoardSettles();
  for (auto _ : state) {
    round.runtime->RequestRedraw();
    round.runtime->Frame();
  }
}
BENCHMARK(DrawnFrame)->Unit(benchmark::kMicrosecond);

// The frame at whose end the button's capture runs (drawn, read, panel shown), then the 90
// frames after it, untimed, for their allocations; cancel closes the panel again, so every
// capture frame draws the same settled round as DrawnFrame.
void CaptureFrame(benchmark::State& state) {
  auto device = OffscreenDevice();
  BenchRound round(1, {}, 100000, &device->GetDisplay());
  round.RunUntilBoardSettles();
  platform::Button& camera = CameraButton(round);
  platform::Button* cancel = nullptr;
  for (const auto& root : round.runtime->Roots())
    if (root->name == "PanelScreenshot") cancel = root->FindChild("CancelScreenshot")->GetComponent<platform::Button>();
  long captureAllocations = 0, afterAllocations = 0, afterFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    camera.Click();  // the capture waits for the end of the next frame
    long before = allocations.load();
    state.ResumeTiming();
    round.runtime->Frame();
    state.PauseTiming();
    captureAllocations += allocations.load() - before;
    for (int i = 0; i < 90; ++i) {
      before = allocations.load();
      round.runtime->Frame();
      // The first 70 frames show the picture and then the two buttons; the rest is steady.
      if (i >= 70) {
        afterAllocations += allocations.load() - before;
        ++afterFrames;
      }
    }
    cancel->Click();
    round.runtime->Frame();
    state.ResumeTiming();
  }
  state.counters["allocs_in_capture_frame"] =
      static_cast<double>(captureAllocations) / static_cast<double>(state.iterations());
  state.counters["allocs_per_frame_after"] = static_cast<double>(afterAllocations) / static_cast<double>(afterFrames);
}
BENCHMARK(CaptureFrame)->Iterations(30)->Unit(benchmark::kMicrosecond);

// What share does with the captured picture, in two parts: encoding the PNG in memory, and
// writing it whole (temporary file, sync, a new name) into a pictures folder.
void SharePicture(benchmark::State& state) {
  auto device = OffscreenDevice();
  BenchRound round(1, {}, 100000, &device->GetDisplay());
  DrawSettled(round);
  platform::Texture picture(platform::ScreenCapture::ScreenWidth(), platform::ScreenCapture::ScreenHeight());
  device->GetDisplay().ReadFrame(picture);
  platform::SdlPngWriter writer;
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("candy-capture-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::vector<uint8_t> png;
  double encodeSeconds = 0, writeSeconds = 0;
  for (auto _ : state) {
    std::string error;
    auto start = std::chrono::steady_clock::now();
    if (!writer.EncodePng(picture, png, error)) state.SkipWithError(error.c_str());
    auto encoded = std::chrono::steady_clock::now();
    fs::path written;
    auto name = [](int number) { return "candy-harvest-" + std::to_string(number) + ".png"; };
    if (!platform::AtomicFile::WriteNew(folder, name, 100, png, written, error)) state.SkipWithError(error.c_str());
    auto saved = std::chrono::steady_clock::now();
    encodeSeconds += std::chrono::duration<double>(encoded - start).count();
    writeSeconds += std::chrono::duration<double>(saved - encoded).count();
    state.PauseTiming();
    fs::remove(written);
    state.ResumeTiming();
  }
  fs::remove_all(folder);
  state.counters["encode_ms"] = 1000 * encodeSeconds / static_cast<double>(state.iterations());
  state.counters["write_and_sync_ms"] = 1000 * writeSeconds / static_cast<double>(state.iterations());
  state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(SharePicture)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
