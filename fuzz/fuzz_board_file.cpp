// Board fixtures: any file is read or refused with a message naming it, and a read board holds
// the nine rows' 63 kinds and nothing unknown.
#include <cstdlib>

#include "app/files/BoardFixture.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = WriteFuzzInput(data, size);
  platform::BoardFixture board;
  std::string error;
  if (platform::BoardFixture::Load(file, {9, 7}, board, error)) {
    if (board.kinds.size() < 63 || !error.empty()) std::abort();
    for (const std::string& kind : board.kinds)
      if (kind != "Dau" && kind != "Dua" && kind != "Ot" && kind != "Tao" && kind != "Hanh" && kind != "Ngo") std::abort();
  } else if (error.rfind(file, 0) != 0) {
    std::abort();  // every refusal names the file
  }
  return 0;
}
