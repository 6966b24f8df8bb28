// The debug log: kept lines plus an echo to stderr.
#include "platform/core/Log.h"
#include "platform/core/Statics.h"

#include <cstdio>

namespace platform {
namespace {
std::vector<std::string>& keptLines() {
  static std::vector<std::string> lines;
  return lines;
}
size_t firstUntaken = 0;
bool echo = true;
// A reset run (tests, tools) starts with an empty log that it reads rather than echoes.
const bool resetRegistered = Statics::OnReset([] {
  Log::Clear();
  Log::SetEcho(false);
});
}  // namespace

void Log::Write(std::string_view line) {
  keptLines().emplace_back(line);
  if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::Error(std::string_view line) { Write("error: " + std::string(line)); }

const std::vector<std::string>& Log::Lines() { return keptLines(); }

std::vector<std::string> Log::TakeNew() {
  auto& lines = keptLines();
  std::vector<std::string> fresh(lines.begin() + static_cast<long>(firstUntaken), lines.end());
  firstUntaken = lines.size();
  return fresh;
}

void Log::Clear() {
  keptLines().clear();
  firstUntaken = 0;
}

void Log::SetEcho(bool echoToStderr) { echo = echoToStderr; }

}  // namespace platform
