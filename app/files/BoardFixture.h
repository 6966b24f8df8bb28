// A level designer's board (--board FILE): the rows of the board from the top, one kind letter
// per column, and an optional `refill:` line with the kinds of the next pieces created.
#pragma once

#include <string>
#include <vector>

#include "app/files/InputFileLines.h"

namespace files {

struct BoardFixture {
  // The kinds the game creates, in creation order: the setup's pieces (row 0 first, left to
  // right), then the refill line. Kind names as the templates are named ("Dau", "Ot", ...).
  std::vector<std::string> kinds;

  // Reads `file` into `fixture`. False with `error` = "FILE:LINE: what is wrong" (the first
  // problem) when the file cannot be read or is not a board; `fixture` is then left alone.
  static bool Load(const std::string& file, GridSize board, BoardFixture& fixture, std::string& error);
};

}  // namespace files
