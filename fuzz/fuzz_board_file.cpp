// Board fixtures: any file is read or refused with a message naming it, and a read board holds
// every cell's kind and nothing unknown.
#include <cstdlib>

#include "app/files/BoardFixture.h"
#include "board/BoardRules.h"
#include "fuzz/FuzzInput.h"
#include "state/CandyKinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = WriteFuzzInput(data, size);
  files::BoardFixture board;
  std::string error;
  if (files::BoardFixture::Load(file, {BoardRules::kRows, BoardRules::kColumns}, board, error)) {
    if (board.kinds.size() < static_cast<size_t>(BoardRules::kRows * BoardRules::kColumns) || !error.empty()) std::abort();
    for (const std::string& kind : board.kinds)
      if (!CandyKindNamed(kind)) std::abort();
  } else if (error.rfind(file, 0) != 0) {
    std::abort();  // every refusal names the file
  }
  return 0;
}
