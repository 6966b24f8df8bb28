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

bool FolderTexts::Write(const std::string& name, const std::string& text) {
  std::error_code error;
  fs::create_directories(folder_, error);
  fs::path path = folder_ / name;
  fs::path temporary = folder_ / ("." + name + ".new");
  ::unlink(temporary.c_str());
  int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool written = file >= 0;
  for (size_t done = 0; written && done < text.size();) {
    ssize_t count = ::write(file, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) done += static_cast<size_t>(count);
  }
  written = written && ::fsync(file) == 0;
  std::string why = std::strerror(errno);
  if (file >= 0) ::close(file);
  written = written && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) {
    why = std::strerror(errno);
    ::unlink(temporary.c_str());
    Log::Write("score service: cannot write " + path.string() + ": " + why);
  }
  return written;
}

}  // namespace platform
