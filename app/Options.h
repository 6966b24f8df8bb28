// The command line of candy: what to run, on which device, with which inputs and outputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/RendererChoice.h"
#include "platform/services/Leaderboard.h"

struct Options {
  bool help = false;
  bool headless = false;
  std::string screenshot;          // --screenshot FILE.png
  int64_t frames = 600;
  std::optional<uint64_t> seed;
  std::string dump;
  int64_t dumpEvery = 0;
  std::vector<int64_t> dumpAt;
  std::string assets;
  std::optional<int32_t> level;
  std::string board;
  std::string script;
  platform::LocalTime clock{12, 0, 0};
  std::string dataDir;
  std::optional<double> adsDelay;
  bool unlockAll = false;  // every level of the map open (level designers, tests)
  platform::RendererOption renderer = platform::RendererOption::Auto;
  platform::Leaderboard::Mode leaderboard = platform::Leaderboard::Mode::Slow;
  std::string picturesDir;

  bool Simulated() const { return headless || !screenshot.empty(); }

  // Parses argv; on a bad option or value returns false with one line in `error`.
  static bool Parse(int argc, char** argv, Options& options, std::string& error);
  static const char* Usage();
};
