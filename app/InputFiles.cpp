// Parsing of board fixtures and input scripts.
#include "app/InputFiles.h"

#include <fstream>
#include <sstream>

namespace {

// Reads the two text inputs of a scripted run, the board and the input script, and plays back a
// fixed list of numbers as a random source. Both loaders trim each line, skip blank and # lines,
// and stop at the first bad one with the file and line number in error. Board letters pass through
// LettersToKinds and reach fixture.kinds only once the whole file is accepted. Script lines are
// appended as they are read, so a failed load leaves the earlier ones in script.
const char* KindOfLetter(char letter) {
  switch (letter) {
    case 'D': return "Dau";
    case 'U': return "Dua";
    case 'O': return "Ot";
    case 'T': return "Tao";
    case 'H': return "Hanh";
    case 'N': return "Ngo";
    default: return nullptr;
  }
}

// The carriage return is trimmed too, so files with CRLF line ends parse alike. The early return
// keeps npos out of substr, which would throw.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Appends to kinds, and blanks between letters are optional: "DUO" and "D U O" give the same three
// kinds. Lower-case letters are refused.
bool LettersToKinds(const std::string& letters, std::vector<std::string>& kinds, std::string& problem) {
  for (char letter : letters) {
    if (letter == ' ' || letter == '\t') continue;
    const char* kind = KindOfLetter(letter);
    if (!kind) {
      problem = std::string("unknown kind letter '") + letter + "' (use D U O T H N)";
      return false;
    }
    kinds.push_back(kind);
  }
  return true;
}

}  // namespace

bool BoardFixture::Load(const std::string& file, BoardFixture& fixture, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot open the board file";
    return false;
  }
  std::vector<std::vector<std::string>> rowsFromTop;
  std::vector<std::string> refill;
  std::string line;
  int lineNumber = 0;
  auto fail = [&](const std::string& problem) {
    error = file + ":" + std::to_string(lineNumber) + ": " + problem;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    std::string problem;
    if (text.rfind("refill:", 0) == 0) {
      if (rowsFromTop.size() != 9) return fail("the refill line must follow the nine rows");
      if (!refill.empty()) return fail("a second refill line");
      if (!LettersToKinds(text.substr(7), refill, problem)) return fail(problem);
      continue;
    }
    if (rowsFromTop.size() == 9) return fail("more than nine rows");
    std::vector<std::string> row;
    if (!LettersToKinds(text, row, problem)) return fail(problem);
    if (row.size() != 7) return fail("a row needs 7 kinds, this one has " + std::to_string(row.size()));
    rowsFromTop.push_back(std::move(row));
  }
  if (rowsFromTop.size() != 9) {
    lineNumber = std::max(lineNumber, 1);
    return fail("the board needs 9 rows, found " + std::to_string(rowsFromTop.size()));
  }
  fixture.kinds.clear();
  // The file shows the board from the top, but creation starts at row 0, the bottom. The ninth
  // row's first letter becomes kinds[0], and the first row's becomes kinds[56].
  for (auto row = rowsFromTop.rbegin(); row != rowsFromTop.rend(); ++row)
    fixture.kinds.insert(fixture.kinds.end(), row->begin(), row->end());
  fixture.kinds.insert(fixture.kinds.end(), refill.begin(), refill.end());
  return true;
}

int ScriptedRandom::Range(int minInclusive, int maxExclusive) {
  // Each call uses up one entry, even one outside the asked range. With entries 4 and 9, Range(0,
  // 6) returns 4, then drops the 9 and draws from the fallback.
  if (next_ < script_.size()) {
    int value = script_[next_++];
    if (value >= minInclusive && value < maxExclusive) return value;
  }
  return fallback_.Range(minInclusive, maxExclusive);
}

bool InputScript::Load(const std::string& file, InputScript& script, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot open the script";
    return false;
  }
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    ScriptLine entry;
    std::string action, rest;
    bool ok = static_cast<bool>(words >> entry.frame >> action) && entry.frame >= 1;
    if (ok && action == "tap") {
      entry.action = ScriptLine::Action::Tap;
      ok = static_cast<bool>(words >> entry.row >> entry.col) && entry.row >= 0 && entry.row < 9 && entry.col >= 0 &&
           entry.col < 7;
    } else if (ok && action == "tap-at") {
      entry.action = ScriptLine::Action::TapAt;
      ok = static_cast<bool>(words >> entry.x >> entry.y);
    } else if (ok && action == "key") {
      entry.action = ScriptLine::Action::KeyEscape;
      ok = static_cast<bool>(words >> rest) && rest == "escape";
    } else if (ok && action == "click") {
      entry.action = ScriptLine::Action::Click;
      ok = static_cast<bool>(words >> entry.name);
    } else {
      ok = false;
    }
    // A leftover word makes the line bad: "5 tap 1 2 3" is refused, and so is a click name
    // containing a space.
    if (ok && (words >> rest)) ok = false;
    if (!ok) {
      error = file + ":" + std::to_string(lineNumber) + ": cannot read \"" + text +
              "\" (expected FRAME tap ROW COL, FRAME tap-at X Y, FRAME key escape or FRAME click NAME)";
      return false;
    }
    script.lines.push_back(std::move(entry));
  }
  return true;
}
