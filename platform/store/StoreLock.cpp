// Taking the one-writer lock of a progress file, and telling apart why it could not be taken.
#include "platform/store/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Why a lock file that is there cannot be opened as a lock.
std::string Unusable(const std::filesystem::path& lockFile, const struct stat& seen, int error) {
  std::string what = S_ISLNK(seen.st_mode)   ? "it is a link"
                     : S_ISDIR(seen.st_mode) ? "it is a folder"
                     : !S_ISREG(seen.st_mode) ? "it is not a regular file"
                     : error == EACCES        ? "it belongs to another user and this one may not open it"
                                              : std::strerror(error);
  return "its lock file " + lockFile.string() + " cannot be used (" + what + ")";
}

}  // namespace

StoreLock::Outcome StoreLock::Take(const std::filesystem::path& lockFile) {
  if (fd_ >= 0) return {};
  // Never through a link, and never waiting on something that is not a file (a pipe).
  const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int file = ::open(lockFile.c_str(), O_RDWR | O_CREAT | flags, 0644);
  // A lock file left behind by a run as another user (a `sudo` start) still locks through a
  // read-only descriptor: the lock asks for no right to write.
  if (file < 0 && errno == EACCES) file = ::open(lockFile.c_str(), O_RDONLY | flags);
  if (file < 0) {
    const int error = errno;
    struct stat seen {};
    if (::lstat(lockFile.c_str(), &seen) != 0)
      return {Result::kCannotMake, error,
              "cannot make its lock file " + lockFile.string() + ": " + std::strerror(error)};
    return {Result::kUnusable, error, Unusable(lockFile, seen, error)};
  }
  struct stat opened {};
  if (::fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(file);
    return {Result::kUnusable, EINVAL, Unusable(lockFile, opened, EINVAL)};
  }
  if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(file);
    if (error == EWOULDBLOCK) return {Result::kAnotherCopy, 0, "another copy of the game is running with it"};
    // Some network and user-space file systems have no locks: the call itself is refused.
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL)
      return {Result::kNoLocks, error, std::string("its file system takes no locks: ") + std::strerror(error)};
    return {Result::kUnusable, error,
            "its lock file " + lockFile.string() + " cannot be locked: " + std::strerror(error)};
  }
  fd_ = file;
  return {};
}

void StoreLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
