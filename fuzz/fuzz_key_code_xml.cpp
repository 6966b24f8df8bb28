// The diagnostic key-code table ("keyCode"): any file is read or refused with one error line,
// through the message that asks for it, as an animation event would.
#include <cstdlib>
#include <filesystem>

#include "fuzz/FuzzInput.h"
#include "misc/ReadTXT.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = [] {
    platform::Log::SetEcho(false);
    std::filesystem::path made = FuzzScratchFile() + "-assets";
    std::filesystem::create_directories(made);
    platform::Assets::SetFolder(made);
    return made;
  }();
  FILE* file = std::fopen((folder / "keyCode.xml").c_str(), "wb");
  if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size)) std::abort();
  std::fclose(file);
  platform::Log::Clear();
  ReadTXT reader;
  if (!reader.ReceiveMessage("LoadXMLData")) std::abort();
  return 0;
}
