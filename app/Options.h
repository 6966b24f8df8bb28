// The command line of candy: what to run, on which device, with which inputs and outputs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/RendererChoice.h"
#include "platform/services/Leaderboard.h"

struct Options;

// One option of the command line: its name, how its value is shown, its lines in the usage
// text and its row in README's table ("{canvas}" in either reads as the canvas' size), and
// where its value goes.
struct OptionSpec {
  const char* name;     // "--frames"; "" for the row of running with no option
  const char* value;    // the value as the texts show it ("N"); "" for a switch
  const char* help;     // the usage text's lines, '\n' between them
  const char* meaning;  // README's row
  // Stores the value (empty for a switch); false when it is not a good one.
  bool (*store)(const std::string& text, Options& options);
  bool excludesPrevious = false;  // the usage text shows it as [--previous | --this]
};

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
  std::string record;              // --record FILE: each round's record (the last one wins)
  std::string replay;              // --replay FILE: plays a round record again and compares

  bool Simulated() const { return headless || !screenshot.empty(); }

  // After Parse, once the progress file of the run is known (empty: none): 2 when --dump,
  // --screenshot or --record names that file, its journals or its lock; 1 when one cannot be written at
  // once (a folder, a disk device, a pipe that nothing reads from, which would hang the run);
  // 0 when both are fine. One line naming the output in `error` otherwise. A pipe found with
  // a reader is held open for the run, so that the reader waits for what the run writes.
  int CheckOutputs(const std::filesystem::path& storeFile, std::string& error) const;

  // Parses argv; on a bad option or value returns false with one line in `error`.
  static bool Parse(int argc, char** argv, Options& options, std::string& error);
  static const char* Usage();
  // Every option, in the order the usage text and README show them.
  static const std::vector<OptionSpec>& Table();
  // README's table of options, as it must read.
  static std::string ReadmeTable();
};
