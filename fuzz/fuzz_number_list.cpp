// The diagnostic number list ("New"): any text is walked without fault, and no more than the
// matrix's nine numbers are stored.
#include <cstdlib>
#include <string_view>

#include "misc/ReadTXT.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (platform::Log::SetEcho(false), true);
  (void)quiet;
  platform::Log::Clear();
  ReadTXT reader;
  reader.ReadNumbers(std::string_view(reinterpret_cast<const char*>(data), size));
  size_t stored = 0;
  for (const std::string& line : platform::Log::Lines())
    stored += line.rfind("ReadTXT:", 0) != 0 && line.rfind("error: ", 0) != 0;  // a stored number
  if (stored > 9) std::abort();
  return 0;
}
