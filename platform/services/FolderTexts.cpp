// Small kept files, written whole and private to the user.
#include "platform/services/FolderTexts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace platform {

namespace fs = std::filesystem;

// A missing file, an empty one and one that cannot be opened all give an empty string; only the
// last is logged.
std::string FolderTexts::Read(const std::string& name) {
  fs::path path = folder_ / name;
  std::error_code missing;
  if (!fs::exists(path, missing)) return {};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in.good() && !in.eof()) {
    Log::Write("score service: cannot read " + path.string());
    return {};
  }
  return text.str();
}

// Fills a temporary file in the same folder, then renames it over the target, so a failure before
// the rename leaves the earlier text in place.
bool FolderTexts::Write(const std::string& name, const std::string& text) {
  std::error_code error;
  fs::create_directories(folder_, error);
  fs::path path = folder_ / name;
  fs::path temporary = folder_ / ("." + name + ".new");
  ::unlink(temporary.c_str());
  // Private from its first byte: the player's secret is in one of these files.
  int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const char* failed = file < 0 ? "open" : nullptr;
  // One write may take only part: if 6 of 10 bytes go, the next call sends 4 from offset 6.
  for (size_t done = 0; !failed && done < text.size();) {
    ssize_t count = ::write(file, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) failed = "write";
    else done += static_cast<size_t>(count);
  }
  // The data must reach the disk before the rename gives it the real name.
  if (!failed && ::fsync(file) != 0) failed = "sync";
  // Saved now because close may change errno.
  int reason = errno;
  if (file >= 0) ::close(file);
  if (!failed && ::rename(temporary.c_str(), path.c_str()) != 0) {
    failed = "rename";
    reason = errno;
  }
  if (!failed) return true;
  ::unlink(temporary.c_str());
  Log::Write(std::string("score service: cannot write ") + path.string() + " (" + failed + "): " + std::strerror(reason));
  return false;
}

}  // namespace platform
