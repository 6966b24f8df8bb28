// Round records as Redis keeps them: deflated (a record's JSON shrinks about six times), so
// that a board's records take memory in proportion to what they hold.
#pragma once

#include <optional>
#include <string>

namespace scoreboard {

class RecordPacking {
 public:
  // Four bytes of the text's length, then the text deflated.
  static std::string Pack(const std::string& text);
  // The text back; nothing for bytes that are not a packed record.
  static std::optional<std::string> Unpack(const std::string& packed);
};

}  // namespace scoreboard
