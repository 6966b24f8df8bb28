// Replays the hand-picked seed inputs through a fuzz target without libFuzzer, so that every
// build compiles the targets and ctest sees a reader break on a known input.
//   fuzz_TARGET FOLDER...   every file of each folder, in name order
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> SeedFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (!std::filesystem::is_directory(argv[i], error)) {
      std::fprintf(stderr, "no seed folder %s\n", argv[i]);
      return 1;
    }
    for (const auto& file : SeedFiles(argv[i])) {
      std::ifstream in(file, std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::printf("%s\n", file.filename().c_str());
      std::fflush(stdout);  // a seed that aborts is the last one named
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++replayed;
    }
  }
  std::filesystem::remove(FuzzScratchFile());
  std::filesystem::remove_all(FuzzScratchFile() + "-assets");
  std::printf("%d seeds replayed\n", replayed);
  return replayed > 0 ? 0 : 1;
}
