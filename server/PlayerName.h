// The rule for a name shown on the boards: 1 to 24 characters of valid UTF-8, printable, no
// control, invisible-direction or markup characters, no space at either end.
#pragma once

#include <string>

namespace scoreboard {

class PlayerName {
 public:
  static constexpr size_t kMaxCharacters = 24;
  // Empty when the name may be shown; else why not, in one line.
  static std::string Problem(const std::string& name);
};

}  // namespace scoreboard
