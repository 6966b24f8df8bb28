// Input scripts: any file is read or refused with a message naming it, and every line read
// has a frame from 1 and a cell on the board.
#include <cstdlib>

#include "app/files/InputScript.h"
#include "board/BoardRules.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = WriteFuzzInput(data, size);
  files::InputScript script;
  std::string error;
  if (files::InputScript::Load(file, {BoardRules::kRows, BoardRules::kColumns}, script, error)) {
    for (const files::ScriptLine& line : script.lines) {
      if (line.frame < 1) std::abort();
      bool onBoard = line.row >= 0 && line.row < BoardRules::kRows && line.col >= 0 && line.col < BoardRules::kColumns;
      if (line.action == files::ScriptLine::Action::Tap && !onBoard) std::abort();
    }
  } else if (error.rfind(file, 0) != 0) {
    std::abort();
  }
  return 0;
}
