// Names are checked as code points: a name that passes cannot break a page's markup, a JSON
// text or a terminal, even where a client forgets to escape it.
#include "server/PlayerName.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace scoreboard {

namespace {

// The code points of UTF-8 text, or nothing when it is not valid UTF-8 (overlong forms and
// surrogates included).
std::optional<std::vector<uint32_t>> CodePoints(const std::string& text) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) return std::nullopt;
    uint32_t point = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
    points.push_back(point);
    i += static_cast<size_t>(extra) + 1;
  }
  return points;
}

bool Refused(uint32_t point) {
  if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return true;            // control characters
  if (point == '<' || point == '>' || point == '&' || point == '"' || point == '\'' || point == '`' || point == '\\')
    return true;                                                                // markup and quoting
  if ((point >= 0x200B && point <= 0x200F) || (point >= 0x202A && point <= 0x202E) ||
      (point >= 0x2066 && point <= 0x2069) || point == 0xFEFF || point == 0x2028 || point == 0x2029)
    return true;                                                                // invisible, direction, line breaks
  if ((point >= 0xFFF9 && point <= 0xFFFB) || (point >= 0xE000 && point <= 0xF8FF) || (point & 0xFFFE) == 0xFFFE)
    return true;                                                                // annotations, private use, non-characters
  return false;
}

bool IsSpace(uint32_t point) { return point == ' ' || point == 0xA0 || point == 0x3000 || (point >= 0x2000 && point <= 0x200A); }

}  // namespace

std::string PlayerName::Problem(const std::string& name) {
  auto points = CodePoints(name);
  if (!points) return "the name is not valid UTF-8";
  if (points->empty()) return "the name is empty";
  if (points->size() > kMaxCharacters) return "the name is longer than 24 characters";
  for (uint32_t point : *points)
    if (Refused(point)) return "the name holds a control or markup character";
  if (IsSpace(points->front()) || IsSpace(points->back())) return "the name starts or ends with a space";
  return "";
}

}  // namespace scoreboard
