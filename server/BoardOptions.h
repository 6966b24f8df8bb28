// The command line of candy-board.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace scoreboard {

struct BoardOptions {
  std::string listenHost = "127.0.0.1";
  int listenPort = 8080;
  std::filesystem::path site;           // empty: no site, the API alone
  std::string store = "sqlite:candy-board.sqlite";
  std::filesystem::path assets;         // empty: beside the executable
  int workers = 0;                      // replay worker processes; 0: one per core
  int threads = 0;                      // HTTP threads; 0: two per core, at most 32
  int reportsPerMinute = 10;            // per player; an address may send six times as many
  int roundMinutes = 30;
  bool replayWorker = false;            // internal: this process is a replay worker
  bool help = false;

  // Parses the arguments (without the program name); throws std::invalid_argument naming the
  // option or value that is wrong.
  static BoardOptions Parse(const std::vector<std::string>& arguments);
  static const char* Usage();
};

}  // namespace scoreboard
