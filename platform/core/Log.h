// The runtime's debug log: diagnostic lines for developers, never shown to the player.
// Every line goes to stderr and is kept in memory so tests and state dumps can read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
 public:
  // Appends one line (no trailing newline needed). Called from the main thread, any time.
  static void Write(std::string_view line);
  // The error log: one line "error: " + `line`, kept and echoed like the others.
  static void Error(std::string_view line);
  // Every line written since start-up or the last Clear, oldest first.
  static const std::vector<std::string>& Lines();
  // Lines written since the last call of TakeNew, for per-frame state dumps.
  static std::vector<std::string> TakeNew();
  // Forgets every kept line; tests call it between cases.
  static void Clear();
  // Turns the copy to stderr on or off (tests keep their output quiet).
  static void SetEcho(bool echoToStderr);
};

}  // namespace platform
