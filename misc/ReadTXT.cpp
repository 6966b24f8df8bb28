// Reading the number list and the key-code table into the debug log.
#include "misc/ReadTXT.h"

#include <charconv>

#include "platform/core/Log.h"
#include "platform/core/TextResource.h"

namespace {
bool IsSeparator(char c) { return c == ' ' || c == '\n' || c == ']' || c == '['; }
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

void ReadTXT::OnStart() {
  tam.reset();
  std::string problem;
  asset = platform::TextResource::Load("New", &problem);
  if (!asset) {
    platform::Log::Error(problem.empty() ? "ReadTXT: no text resource \"New\"" : "ReadTXT: " + problem);
    return;
  }
  textasset = *asset;
  ReadNumbers(textasset);
}

bool ReadTXT::ReceiveMessage(std::string_view method) {
  if (method != "LoadXMLData") return false;
  LoadXMLData();
  return true;
}

void ReadTXT::ReadNumbers(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A file saved with CRLF line ends: the CR belongs to the line feed, not to a number.
    bool lineEnd = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (!IsSeparator(c) && !lineEnd) {
      if (!tam) tam.emplace();
      tam->push_back(c);
      continue;
    }
    if (!tam) continue;  // a run of separators holds no number
    std::optional<int32_t> value = ToInt32(*tam);
    if (!value) {
      platform::Log::Error("ReadTXT: \"" + *tam + "\" is not a whole number; the list stops here");
      tam.reset();
      break;
    }
    loadlist(*value);
    tam.reset();
  }
  // Whatever is left in `tam` had no separator after it: it is dropped.
  if (ignored > 0)
    platform::Log::Write("ReadTXT: the list is full, " + std::to_string(ignored) + " more number" +
                         (ignored == 1 ? " was" : "s were") + " ignored");
}

void ReadTXT::loadlist(int32_t val) {
  if (x > 2) {
    ++ignored;  // the nine cells are full and keep what was written first
    return;
  }
  list[x][y] = val;
  platform::Log::Write(std::to_string(list[x][y]));
  if (++y > 2) {
    y = 0;
    ++x;
  }
}

void ReadTXT::LoadXMLData() {
  xmlDoc.reset();
  std::string problem;
  std::optional<std::string> text = platform::TextResource::Load("keyCode", &problem);
  if (!text) {
    platform::Log::Error(problem.empty() ? "ReadTXT: no text resource \"keyCode\"" : "ReadTXT: " + problem);
    return;
  }
  pugi::xml_parse_result parsed = xmlDoc.load_buffer(text->data(), text->size());
  if (!parsed) {
    platform::Log::Error(std::string("ReadTXT: keyCode is not well-formed XML (") + parsed.description() +
                         " at byte " + std::to_string(parsed.offset) + ")");
    return;
  }
  for (const pugi::xpath_node& code : xmlDoc.select_nodes("KEY_CODE/Code"))
    platform::Log::Write(code.node().attribute("name").value());
}

std::optional<int32_t> ReadTXT::ToInt32(std::string_view text) {
  size_t first = 0, end = text.size();
  while (first < end && IsWhiteSpace(text[first])) ++first;
  while (end > first && IsWhiteSpace(text[end - 1])) --end;
  if (first < end && text[first] == '+') ++first;  // "+7" is seven; "+-7" stays an error below
  if (first == end || text[first] == '+') return std::nullopt;
  int32_t value = 0;
  auto [stop, error] = std::from_chars(text.data() + first, text.data() + end, value);
  if (error != std::errc() || stop != text.data() + end) return std::nullopt;
  return value;
}
