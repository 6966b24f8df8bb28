// Temporary file, checked writes, sync, then a name: link or rename, never over someone else's file.
#include "platform/store/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string_view>

#if defined(__linux__) && !defined(RENAME_NOREPLACE)
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace platform {
namespace {
namespace fs = std::filesystem;

std::string Reason() { return std::strerror(errno); }

// Every byte, in pieces the kernel may cut short; false with errno set.
bool WriteAll(int file, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(file, bytes.data() + done, std::min<size_t>(bytes.size() - done, size_t{1} << 20));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    if (wrote == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// The folder's descriptor; names are then resolved against it alone, whatever moves meanwhile.
class Folder {
 public:
  explicit Folder(const fs::path& path) : fd_(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int Fd() const { return fd_; }
  // So that the new name survives a power cut too; some file systems cannot, which costs nothing.
  void Sync() const { ::fsync(fd_); }

 private:
  int fd_;
};

// A file only this process created, removed again unless it was given its name.
class Temporary {
 public:
  explicit Temporary(const Folder& folder) : folder_(folder) {}
  ~Temporary() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlinkat(folder_.Fd(), name_.c_str(), 0);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // False with errno set.
  bool Create() {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = ".candy-" + std::to_string(::getpid()) + "-" + std::to_string(stamp + attempt) + ".tmp";
      fd_ = ::openat(folder_.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd_ >= 0) {
        name_ = std::move(name);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  // Writes, syncs and closes, each checked: a full disk may only show at the sync or the close.
  bool Fill(std::span<const uint8_t> bytes) {
    if (!WriteAll(fd_, bytes) || ::fsync(fd_) != 0) return false;
    int closed = ::close(fd_);
    fd_ = -1;
    return closed == 0;
  }
  const std::string& Name() const { return name_; }
  // The file now lives under another name only (renamed): nothing to remove.
  void Renamed() { name_.clear(); }

 private:
  const Folder& folder_;
  std::string name_;
  int fd_ = -1;
};

// The process id in a temporary file's name ".candy-PID-N.tmp"; 0 for any other name.
long WriterOf(std::string_view name) {
  constexpr std::string_view kHead = ".candy-", kTail = ".tmp";
  if (!name.starts_with(kHead) || !name.ends_with(kTail)) return 0;
  name = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
  size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
  const bool digits = name.find_first_not_of("0123456789-") == std::string_view::npos;
  if (!digits || name.find('-', dash + 1) != std::string_view::npos) return 0;
  long pid = 0;
  auto parsed = std::from_chars(name.data(), name.data() + dash, pid);
  return parsed.ec == std::errc() && pid > 0 ? pid : 0;
}

// A write killed half way leaves its temporary file, which nothing will ever name. One is
// removed once the process that made it is gone (an earlier run with this very id too: this
// process has none in flight before it makes its own) and it has not changed for a minute,
// in case it belongs to a process this one cannot see (another container on the same folder).
void RemoveLeftovers(const Folder& folder) {
  constexpr std::time_t kQuietSeconds = 60;
  int listing = ::openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!entries) {
    if (listing >= 0) ::close(listing);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(entries)) {
    const long writer = WriterOf(entry->d_name);
    if (writer == 0) continue;
    // EPERM: the process runs, as another user.
    if (writer != ::getpid() && (::kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH)) continue;
    struct stat seen {};
    if (::fstatat(folder.Fd(), entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) continue;
    if (now - seen.st_mtime < kQuietSeconds) continue;
    ::unlinkat(folder.Fd(), entry->d_name, 0);
  }
  ::closedir(entries);
}

// Gives the temporary file the name `name` unless a file (or link) already has it. 0 when done,
// else errno (EEXIST: the name is taken).
int NameWithoutReplacing(const Folder& folder, Temporary& temporary, const std::string& name) {
  if (::linkat(folder.Fd(), temporary.Name().c_str(), folder.Fd(), name.c_str(), 0) == 0) return 0;
  int linkError = errno;
  if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != EMLINK && linkError != ENOSYS) return linkError;
#if defined(__linux__) && defined(SYS_renameat2)
  // File systems without hard links (FAT, some network ones): a rename that refuses a taken name.
  if (::syscall(SYS_renameat2, folder.Fd(), temporary.Name().c_str(), folder.Fd(), name.c_str(), RENAME_NOREPLACE) ==
      0) {
    temporary.Renamed();
    return 0;
  }
  return errno;
#else
  // A page's file system lives in its own memory: no other program can take the name between
  // the look and the rename.
  struct stat taken{};
  if (::fstatat(folder.Fd(), name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (::renameat(folder.Fd(), temporary.Name().c_str(), folder.Fd(), name.c_str()) != 0) return errno;
  temporary.Renamed();
  return 0;
#endif
}

// A pipe that nothing reads from is refused at once rather than waited on for ever; a device
// or a pipe with a reader is then written as usual, each write waiting its turn.
bool WriteToDevice(const fs::path& path, std::span<const uint8_t> bytes, std::string& error) {
  int file = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0 && errno == ENXIO) return error = "cannot write " + path.string() + ": nothing reads from it", false;
  if (file >= 0) ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK);
  bool written = file >= 0 && WriteAll(file, bytes);
  if (!written) error = "cannot write " + path.string() + ": " + Reason();
  if (file >= 0 && ::close(file) != 0 && written) {
    error = "cannot write " + path.string() + ": " + Reason();
    written = false;
  }
  return written;
}

}  // namespace

bool AtomicFile::WriteNew(const fs::path& folderPath, const std::function<std::string(int)>& nameOf, int maxNumber,
                          std::span<const uint8_t> bytes, fs::path& written, std::string& error) {
  Folder folder(folderPath);
  if (folder.Fd() < 0) return error = "cannot open " + folderPath.string() + ": " + Reason(), false;
  RemoveLeftovers(folder);
  Temporary temporary(folder);
  if (!temporary.Create() || !temporary.Fill(bytes))
    return error = "cannot write in " + folderPath.string() + ": " + Reason(), false;
  for (int number = 1; number <= maxNumber; ++number) {
    std::string name = nameOf(number);
    int failure = NameWithoutReplacing(folder, temporary, name);
    if (failure == EEXIST) continue;
    if (failure != 0) return error = "cannot name " + (folderPath / name).string() + ": " + std::strerror(failure), false;
    folder.Sync();
    written = folderPath / name;
    return true;
  }
  error = "no free name in " + folderPath.string();
  return false;
}

bool AtomicFile::Replace(const fs::path& path, std::span<const uint8_t> bytes, std::string& error) {
  struct stat status{};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) return error = "cannot write " + path.string() + ": it is a folder", false;
    return WriteToDevice(path, bytes, error);
  }
  Folder folder(path.parent_path());
  if (folder.Fd() >= 0) RemoveLeftovers(folder);
  Temporary temporary(folder);
  if (folder.Fd() < 0 || !temporary.Create() || !temporary.Fill(bytes) ||
      ::renameat(folder.Fd(), temporary.Name().c_str(), folder.Fd(), path.filename().c_str()) != 0)
    return error = "cannot write " + path.string() + ": " + Reason(), false;
  temporary.Renamed();
  folder.Sync();
  return true;
}

}  // namespace platform
