// The readers under fuzzing take files, as the game does: each input is written to one scratch
// file per process, in memory-backed /dev/shm when there is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

inline const std::string& FuzzScratchFile() {
  static const std::string path = [] {
    std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (folder / ("candy-fuzz-" + std::to_string(getpid()))).string();
  }();
  return path;
}

inline const std::string& WriteFuzzInput(const uint8_t* data, size_t size) {
  const std::string& path = FuzzScratchFile();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}
