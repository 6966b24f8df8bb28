// The progress store's set of files: which names belong to it, and setting a damaged set aside
// so that no kill can part the file from its journals.
#include "platform/store/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// What SQLite keeps beside the database: the write-ahead log, its index and the rollback journal.
constexpr std::string_view kJournals[] = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool Exists(const fs::path& path) {
  struct stat seen {};
  return ::lstat(path.c_str(), &seen) == 0;
}

// No file of the set, under this name, is there already.
bool Free(const fs::path& aside) {
  if (Exists(aside)) return false;
  for (std::string_view journal : kJournals)
    if (Exists(WithSuffix(aside, journal))) return false;
  return true;
}

// A second name for a journal: a hard link, or a copy on a file system that has none.
bool SecondName(const fs::path& from, const fs::path& to, std::string& reason) {
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
    reason = "cannot keep " + from.filename().string() + ": " + std::strerror(errno);
    return false;
  }
  std::error_code error;
  if (fs::copy_file(from, to, error)) return true;
  reason = "cannot keep " + from.filename().string() + ": " + error.message();
  return false;
}

// So that the new names survive a power cut too.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool StoreFiles::NamesOneOf(const fs::path& storeFile, const fs::path& candidate) {
  if (storeFile.empty() || candidate.empty()) return false;
  std::error_code error;
  const fs::path wanted = fs::weakly_canonical(fs::absolute(candidate, error), error);
  struct stat candidateStat {};
  const bool candidateExists = ::stat(candidate.c_str(), &candidateStat) == 0;
  for (std::string_view suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
    const fs::path member = WithSuffix(storeFile, suffix);
    std::error_code memberError;
    const fs::path memberPath = fs::weakly_canonical(fs::absolute(member, memberError), memberError);
    if (!error && !memberError && memberPath == wanted) return true;
    // A hard link, or a path through a link the names above do not show.
    struct stat memberStat {};
    if (candidateExists && ::stat(member.c_str(), &memberStat) == 0 && memberStat.st_dev == candidateStat.st_dev &&
        memberStat.st_ino == candidateStat.st_ino)
      return true;
  }
  return false;
}

bool StoreFiles::SetAside(const fs::path& storeFile, std::string& asideName, std::string& reason) {
  const std::string stamp = LocalStamp();
  fs::path aside = WithSuffix(storeFile, ".damaged-" + stamp);
  // Two damaged files within one second must not overwrite each other.
  for (int n = 2; !Free(aside); ++n) aside = WithSuffix(storeFile, ".damaged-" + stamp + "-" + std::to_string(n));

  // First the journals get their second names: until the file itself moves, a kill leaves the
  // set whole where it was (the extra names are only links to the same bytes).
  for (std::string_view journal : kJournals) {
    const fs::path from = WithSuffix(storeFile, journal);
    struct stat seen {};
    // An empty journal is only what our own look at the file created.
    if (::lstat(from.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_size == 0) continue;
    if (!SecondName(from, WithSuffix(aside, journal), reason)) return false;
  }
  // The file moves in one step; from then on the set is whole under the new name.
  if (::rename(storeFile.c_str(), aside.c_str()) != 0) {
    reason = std::strerror(errno);
    for (std::string_view journal : kJournals) ::unlink(WithSuffix(aside, journal).c_str());
    return false;
  }
  asideName = aside.filename().string();
  // A journal left under the old name would be replayed into the new, empty file.
  for (std::string_view journal : kJournals) {
    const fs::path old = WithSuffix(storeFile, journal);
    if (::unlink(old.c_str()) != 0 && errno != ENOENT) {
      reason = "cannot remove " + old.filename().string() + ": " + std::strerror(errno);
      return false;
    }
  }
  SyncFolder(storeFile.parent_path());
  return true;
}

}  // namespace platform
