// Reading of the level designer's and tester's text files (board fixtures, input scripts): one
// trimmed line at a time, refusing what would hang or swamp the reader before it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace files {

// The board's size in rows and columns, as the game gives it: the readers check board files
// and scripted cells against it.
struct GridSize {
  int rows = 0;
  int cols = 0;
};

class InputFileLines {
 public:
  // Boards and scripts are hand-written: a file larger than this is refused unread.
  static constexpr std::uintmax_t kMaxBytes = 4 << 20;

  // `what` names the file in errors ("board file", "script"); lines longer than `maxLineLength`
  // characters are refused as soon as that many have been read.
  InputFileLines(std::string file, std::string what, size_t maxLineLength);
  // Opens the file. False, with `error` set, when it is missing, unreadable, larger than
  // kMaxBytes or not a regular file (a folder, a FIFO or a device would read as empty or block
  // forever).
  bool Open(std::string& error);
  // The next line that is neither blank nor a `#` comment, without surrounding spaces, tabs and
  // carriage returns. False at the end of the file, and on a read error or an overlong line,
  // with `error` set then.
  bool Next(std::string& text, std::string& error);
  // The number of the line Next returned last, from 1; 0 before the first.
  int LineNumber() const { return lineNumber_; }
  // "FILE:LINE: problem", the form every input file error takes.
  std::string At(const std::string& problem) const;

 private:
  bool ReadLine(std::string& line, std::string& error);

  std::string file_, what_;
  size_t maxLineLength_;
  std::ifstream in_;
  int lineNumber_ = 0;
};

}  // namespace files
