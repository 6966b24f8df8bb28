// Writing a whole file so that its name never shows a part of it: the bytes go to a temporary
// file in the same folder through the descriptor that created it, every write and the sync are
// checked, and only then does the file take its name. A full disk or a kill leaves no half file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace platform {

class AtomicFile {
 public:
  // Any time (a save on the frame thread): writes `bytes` as a new file in `folder`, named
  // `nameOf(n)` for the first n in 1..`maxNumber` with no file of that name; a name that exists,
  // even a link, is never replaced or followed. True with the file's path in `written`; false
  // with the reason in `error`, leaving nothing behind.
  static bool WriteNew(const std::filesystem::path& folder, const std::function<std::string(int)>& nameOf,
                       int maxNumber, std::span<const uint8_t> bytes, std::filesystem::path& written,
                       std::string& error);
  // Any time: writes `bytes` as the file `path` (a file the user named, replaced when it exists)
  // once all of them are on disk. A device or pipe at `path` is written directly (`/dev/stdout`).
  // False with the reason in `error`; a file already there is left as it was.
  static bool Replace(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace platform
