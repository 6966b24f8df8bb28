// Line reading with the file's kind checked first and each line's length bounded.
#include "app/files/InputFileLines.h"

#include <filesystem>
#include <system_error>

namespace files {

InputFileLines::InputFileLines(std::string file, std::string what, size_t maxLineLength)
    : file_(std::move(file)), what_(std::move(what)), maxLineLength_(maxLineLength) {}

bool InputFileLines::Open(std::string& error) {
  std::error_code failure;
  // Asked before opening: opening a FIFO blocks until someone writes to it.
  std::filesystem::file_status status = std::filesystem::status(file_, failure);
  if (failure || !std::filesystem::exists(status)) {
    error = file_ + ": cannot open the " + what_ + " (no such file)";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = file_ + ": cannot open the " + what_ + " (not a regular file)";
    return false;
  }
  // Refused before reading: a file many times any real one would take seconds and gigabytes.
  std::uintmax_t size = std::filesystem::file_size(file_, failure);
  if (!failure && size > kMaxBytes) {
    error = file_ + ": cannot open the " + what_ + " (" + std::to_string(size) + " bytes, more than " +
            std::to_string(kMaxBytes) + ")";
    return false;
  }
  in_.open(file_, std::ios::binary);
  if (!in_) {
    error = file_ + ": cannot open the " + what_;
    return false;
  }
  return true;
}

bool InputFileLines::ReadLine(std::string& line, std::string& error) {
  line.clear();
  char c = 0;
  bool any = false;
  while (in_.get(c)) {
    any = true;
    if (c == '\n') return true;
    if (line.size() == maxLineLength_) {
      error = At("line longer than " + std::to_string(maxLineLength_) + " characters");
      return false;
    }
    line.push_back(c);
  }
  if (in_.bad()) {
    error = At("cannot read the " + what_);
    return false;
  }
  return any;
}

bool InputFileLines::Next(std::string& text, std::string& error) {
  std::string line;
  while (true) {
    ++lineNumber_;
    if (!ReadLine(line, error)) {
      if (error.empty()) --lineNumber_;  // the end: no line was read
      return false;
    }
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    size_t last = line.find_last_not_of(" \t\r");
    text = line.substr(first, last - first + 1);
    return true;
  }
}

std::string InputFileLines::At(const std::string& problem) const {
  return file_ + ":" + std::to_string(lineNumber_) + ": " + problem;
}

}  // namespace files
