// Parsing of board fixtures.
#include "app/files/BoardFixture.h"

#include <algorithm>

#include "app/files/InputFileLines.h"
#include "state/CandyKinds.h"

namespace files {
namespace {

// Room for a spaced-out row or a long refill line, far below what would strain memory.
constexpr size_t kMaxLineLength = 4096;

// "D U O T H N": the letters of the kinds, for the message about an unknown one.
std::string KindLetters() {
  std::string letters;
  for (const CandyKind& kind : kCandyKinds) letters += std::string(letters.empty() ? "" : " ") + kind.letter;
  return letters;
}

// Spaces and tabs are optional: "D U" and "DU" read the same. Kinds are appended, and on an
// unknown letter those before it stay in `kinds`, so callers pass local vectors and drop them on
// failure.
bool LettersToKinds(const std::string& letters, std::vector<std::string>& kinds, std::string& problem) {
  for (char letter : letters) {
    if (letter == ' ' || letter == '\t') continue;
    const CandyKind* kind = CandyKindOfLetter(letter);
    if (!kind) {
      problem = std::string("unknown kind letter '") + letter + "' (use " + KindLetters() + ")";
      return false;
    }
    kinds.push_back(kind->name);
  }
  return true;
}

}  // namespace

bool BoardFixture::Load(const std::string& file, GridSize board, BoardFixture& fixture, std::string& error) {
  const size_t rows = static_cast<size_t>(board.rows), cols = static_cast<size_t>(board.cols);
  InputFileLines lines(file, "board file", kMaxLineLength);
  if (!lines.Open(error)) return false;
  std::vector<std::vector<std::string>> rowsFromTop;
  std::vector<std::string> refill;
  bool sawRefill = false;
  // Adds the file and current line to the problem and returns false, so that a check can end with
  // `return fail(...)`.
  auto fail = [&](const std::string& problem) {
    error = lines.At(problem);
    return false;
  };
  std::string text;
  while (lines.Next(text, error)) {
    std::string problem;
    // Tested before the letters are read, since "refill:" would otherwise be taken as a row of
    // kinds.
    if (text.rfind("refill:", 0) == 0) {
      // The refill line is accepted only once the rows are complete, so a row placed after it
      // meets the "more than" check below.
      if (rowsFromTop.size() != rows) return fail("the refill line must follow the " + std::to_string(rows) + " rows");
      if (sawRefill) return fail("a second refill line");
      sawRefill = true;
      // 7 is the length of "refill:". Nothing after it is allowed and adds no kinds.
      if (!LettersToKinds(text.substr(7), refill, problem)) return fail(problem);
      continue;
    }
    if (rowsFromTop.size() == rows) return fail("more than " + std::to_string(rows) + " rows");
    std::vector<std::string> row;
    if (!LettersToKinds(text, row, problem)) return fail(problem);
    if (row.size() != cols)
      return fail("a row needs " + std::to_string(cols) + " kinds, this one has " + std::to_string(row.size()));
    rowsFromTop.push_back(std::move(row));
  }
  // Next returns false at the end of the file and on a failure alike; only `error` tells them
  // apart, so the caller must pass it in empty.
  if (!error.empty()) return false;
  if (rowsFromTop.size() != rows) {
    error = file + ":" + std::to_string(std::max(lines.LineNumber(), 1)) + ": the board needs " +
            std::to_string(rows) + " rows, found " +
            std::to_string(rowsFromTop.size());
    return false;
  }
  // The first change to `fixture`, after every check has passed, which is what leaves it alone on
  // failure.
  fixture.kinds.clear();
  // The file starts with the top row but creation starts with row 0 at the bottom, so the rows are
  // added in reverse. For two rows "D U" then "O T", the order is O T D U, followed by the refill.
  for (auto row = rowsFromTop.rbegin(); row != rowsFromTop.rend(); ++row)
    fixture.kinds.insert(fixture.kinds.end(), row->begin(), row->end());
  fixture.kinds.insert(fixture.kinds.end(), refill.begin(), refill.end());
  return true;
}

}  // namespace files
