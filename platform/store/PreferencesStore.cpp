// The preferences store on SQLite: one key/value table, read whole at Open, written by
// Save in single transactions, and set aside rather than trusted when it looks damaged.
#include "platform/store/PreferencesStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/StoreFiles.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

// Frees a one-off statement used while opening; Save's statements live in the object.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

// Runs a cached statement once and leaves it ready for the next run.
int StepOnce(sqlite3_stmt* statement) {
  int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  return code;
}

bool SameWord(const unsigned char* text, std::string_view word) {
  if (text == nullptr) return false;
  std::string_view got(reinterpret_cast<const char*>(text));
  if (got.size() != word.size()) return false;
  for (size_t i = 0; i < got.size(); ++i) {
    char a = got[i], b = word[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// The check lists every fault it finds, one per line; the log keeps to one line.
std::string FirstProblem(const unsigned char* verdict) {
  if (verdict == nullptr) return "no answer";
  std::string_view text(reinterpret_cast<const char*>(verdict));
  constexpr std::string_view kHeading = "*** in database main ***\n";
  if (text.starts_with(kHeading)) text.remove_prefix(kHeading.size());
  return std::string(text.substr(0, text.find('\n')));
}

// Why a row of the preferences table is not a text key with a 32-bit integer; "" if it is.
std::string ForeignRowProblem(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return "a key that is not text";
  std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), static_cast<size_t>(sqlite3_column_bytes(row, 0)));
  if (key.size() > 40) key = key.substr(0, 40) + "...";
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return "the value of \"" + key + "\" is not a whole number";
  sqlite3_int64 value = sqlite3_column_int64(row, 1);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return "the value of \"" + key + "\" does not fit in 32 bits";
  return "";
}

// A path as the path part of an SQLite file: URI.
std::string UriPath(const fs::path& path) {
  std::string out;
  for (char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

using SavingTrouble = PreferencesStore::SavingTrouble;

// What a failed system call means for the player's progress.
SavingTrouble TroubleOfErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file past its size limit: the disk's room for this program is used up
      return SavingTrouble::kDiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
      return SavingTrouble::kReadOnly;
    case ENAMETOOLONG: return SavingTrouble::kPathTooLong;
    case ENOTDIR:
    case EEXIST:  // a folder to create is there as a file
      return SavingTrouble::kNotAFolder;
    default: return SavingTrouble::kOther;
  }
}

// SQLite opens no file whose full path is longer than this (its unix file layer's limit).
constexpr size_t kLongestSqlitePath = 511;

}  // namespace

PreferencesStore::~PreferencesStore() { Close(); }

void PreferencesStore::Open(const fs::path& file, bool deferCreation) {
  Close();
  path_ = file;
  std::error_code error;
  if (deferCreation && fs::symlink_status(path_, error).type() == fs::file_type::not_found) {
    creationPending_ = true;
    return;
  }
  AttachOrSetAside();
}

void PreferencesStore::FinishCreation() {
  if (!creationPending_) return;
  creationPending_ = false;
  // Everything held so far was set here (there was no file to load), so all of it is a change.
  std::map<std::string, int32_t, std::less<>> held = std::move(values_);
  values_.clear();
  AttachOrSetAside();
  for (const auto& [key, value] : held) SetInt(key, value);
  Save();
}

void PreferencesStore::AttachOrSetAside() {
  Outcome outcome = Attach();
  if (outcome.trouble == Trouble::kDamaged) {
    // Closing normally would copy the -wal file into the damaged file; keep both as found.
    if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseDatabase();
    values_.clear();
    std::string asideName, whyNot;
    if (!StoreFiles::SetAside(path_, asideName, whyNot)) {
      StopWritingToDisk("found it damaged (" + outcome.reason + ") but could not set it aside: " + whyNot,
                        TroubleOfErrno(errno));
      return;
    }
    Log::Write("preferences: " + path_.string() + " was damaged (" + outcome.reason + "); kept it aside as " +
               asideName + " and started afresh");
    outcome = Attach();
    // A fresh file that still reads as damaged is not the file's fault; stop touching it.
    if (outcome.trouble == Trouble::kDamaged) outcome.trouble = Trouble::kCannotWrite;
  }
  if (outcome.trouble == Trouble::kCannotWrite) {
    CloseDatabase();
    values_.clear();
    // A file we may not write may still hold the player's progress: play on with it.
    int read = LoadReadOnly();
    if (read > 0) outcome.reason += "; " + std::to_string(read) + " saved values read";
    StopWritingToDisk(outcome.reason, outcome.why);
  }
}

int PreferencesStore::LoadReadOnly() {
  std::error_code error;
  if (!fs::is_regular_file(path_, error)) return 0;
  // Plain read-only first, so the last saves still in a -wal file are read too; a folder
  // that takes no -shm file needs the file opened as immutable, which reads the main file only.
  const std::string uris[] = {"file:" + UriPath(path_) + "?mode=ro", "file:" + UriPath(path_) + "?immutable=1"};
  for (const std::string& uri : uris) {
    int code = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Outcome loaded =
        code == SQLITE_OK ? CheckAndLoad(false) : Outcome{Trouble::kCannotWrite, "cannot open", SavingTrouble::kOther};
    CloseDatabase();
    if (loaded.trouble == Trouble::kNone) return static_cast<int>(values_.size());
    values_.clear();
  }
  return 0;
}

PreferencesStore::Outcome PreferencesStore::Attach() {
  std::error_code error;
  if (path_.has_parent_path()) {
    fs::create_directories(path_.parent_path(), error);
    if (error) return {Trouble::kCannotWrite, error.message(), TroubleOfErrno(error.value())};
  }
  // A path that is a folder or a device is never ours to rename or overwrite.
  fs::file_status status = fs::status(path_, error);
  if (!error && fs::exists(status) && !fs::is_regular_file(status)) {
    return {Trouble::kCannotWrite, "not a regular file", SavingTrouble::kOther};
  }
  if (fs::absolute(path_, error).native().size() > kLongestSqlitePath)
    return {Trouble::kCannotWrite, "its path is longer than " + std::to_string(kLongestSqlitePath) + " bytes",
            SavingTrouble::kPathTooLong};
  if (Outcome locked = HoldLock(); locked.trouble != Trouble::kNone) return locked;
  errno = 0;  // a failure below is SQLite's, not an older error's
  int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (db_ == nullptr) return {Trouble::kCannotWrite, "out of memory", SavingTrouble::kOther};
  if (code != SQLITE_OK) return FromSqlite(code);
  sqlite3_extended_result_codes(db_, 1);
  if (sqlite3_db_readonly(db_, "main") == 1)
    return {Trouble::kCannotWrite, "the file is read-only", SavingTrouble::kReadOnly};
  // The lock file keeps other copies of the game out, so SQLite's own lock is at most a reader
  // (a second copy reading the progress it will not write) for a moment; where the file
  // system has no locks, SQLite's are what keeps two writers' saves apart.
  sqlite3_busy_timeout(db_, 2000);

  // The checks run before anything is written (only an empty file gets its table), so a
  // damaged file is set aside exactly as it was found.
  if (Outcome checked = CheckAndLoad(true); checked.trouble != Trouble::kNone) return checked;

  // WAL makes each Save one append to the -wal file. A killed process cannot lose a commit
  // that returned (its bytes are already in the kernel), and with NORMAL there is no fsync
  // per Save, which keeps a save on the frame thread cheap; a power cut may forget the
  // last few saves but never tears one. Where WAL is unavailable, the rollback journal
  // needs FULL to stay intact through a power cut.
  {
    Statement mode;
    code = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode.handle, nullptr);
    if (code != SQLITE_OK) return FromSqlite(code);
    code = sqlite3_step(mode.handle);
    if (code != SQLITE_ROW) return FromSqlite(code);
    bool wal = SameWord(sqlite3_column_text(mode.handle, 0), "wal");
    code = sqlite3_exec(db_, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr, nullptr,
                        nullptr);
    if (code != SQLITE_OK) return FromSqlite(code);
  }
  if (compact_) KeepFileCompact();

  const unsigned flags = SQLITE_PREPARE_PERSISTENT;
  const std::pair<const char*, sqlite3_stmt**> cached[] = {
      {"BEGIN IMMEDIATE", &begin_},
      {"INSERT OR REPLACE INTO preferences(key, value) VALUES(?1, ?2)", &put_},
      {"COMMIT", &commit_},
      {"ROLLBACK", &rollback_},
  };
  for (const auto& [sql, slot] : cached) {
    code = sqlite3_prepare_v3(db_, sql, -1, flags, slot, nullptr);
    if (code != SQLITE_OK) return FromSqlite(code);
  }
  return {};
}

PreferencesStore::Outcome PreferencesStore::CheckAndLoad(bool mayCreateTable) {
  int code = SQLITE_OK;
  {
    Statement check;
    code = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.handle, nullptr);
    if (code != SQLITE_OK) return FromSqlite(code);
    code = sqlite3_step(check.handle);
    if (code != SQLITE_ROW) return FromSqlite(code);
    const unsigned char* verdict = sqlite3_column_text(check.handle, 0);
    if (!SameWord(verdict, "ok")) {
      return {Trouble::kDamaged, "integrity check: " + FirstProblem(verdict)};
    }
  }

  bool emptyFile = false;
  {
    Statement count;
    code = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &count.handle, nullptr);
    if (code != SQLITE_OK) return FromSqlite(code);
    code = sqlite3_step(count.handle);
    if (code != SQLITE_ROW) return FromSqlite(code);
    emptyFile = sqlite3_column_int64(count.handle, 0) == 0;
  }
  if (emptyFile) {
    if (!mayCreateTable) return {};
    code = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    return code == SQLITE_OK ? Outcome{} : FromSqlite(code);
  }

  // Another program's database, or an old layout, would turn Save's writes into nonsense.
  {
    Statement columns;
    code = sqlite3_prepare_v2(db_, "PRAGMA table_info(preferences)", -1, &columns.handle, nullptr);
    if (code != SQLITE_OK) return FromSqlite(code);
    bool keyOk = false, valueOk = false;
    int count = 0;
    while ((code = sqlite3_step(columns.handle)) == SQLITE_ROW) {
      ++count;
      const unsigned char* name = sqlite3_column_text(columns.handle, 1);
      const unsigned char* type = sqlite3_column_text(columns.handle, 2);
      int notNull = sqlite3_column_int(columns.handle, 3);
      int keyPosition = sqlite3_column_int(columns.handle, 5);
      if (SameWord(name, "key")) keyOk = SameWord(type, "TEXT") && keyPosition == 1;
      if (SameWord(name, "value")) valueOk = SameWord(type, "INTEGER") && notNull == 1 && keyPosition == 0;
    }
    if (code != SQLITE_DONE) return FromSqlite(code);
    // Sound to SQLite, so not ours to set aside: left as it is, and not written to.
    if (count == 0) return {Trouble::kCannotWrite, "another database: no preferences table", SavingTrouble::kOther};
    if (count != 2 || !keyOk || !valueOk)
      return {Trouble::kCannotWrite, "another database: the preferences table has other columns",
              SavingTrouble::kOther};
  }

  Statement rows;
  code = sqlite3_prepare_v2(db_, "SELECT key, value FROM preferences", -1, &rows.handle, nullptr);
  if (code != SQLITE_OK) return FromSqlite(code);
  while ((code = sqlite3_step(rows.handle)) == SQLITE_ROW) {
    // The column types are only declared; a row we did not write could hold anything. Such a
    // row is left out (and left in the file), the rest of the progress still counts.
    if (std::string problem = ForeignRowProblem(rows.handle); !problem.empty()) {
      Log::Write("preferences: " + path_.string() + ": skipped a row (" + problem + ")");
      continue;
    }
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle, 0));
    int keyBytes = sqlite3_column_bytes(rows.handle, 0);
    values_.insert_or_assign(std::string(key ? key : "", static_cast<size_t>(keyBytes)),
                             static_cast<int32_t>(sqlite3_column_int64(rows.handle, 1)));
  }
  return code == SQLITE_DONE ? Outcome{} : FromSqlite(code);
}

PreferencesStore::Outcome PreferencesStore::FromSqlite(int code) const {
  const int lastErrno = errno;  // before anything below can change it
  std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  int systemError = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
  // SQLite keeps the cause of a failed write only for a full disk; a write past the file size
  // limit (EFBIG) is otherwise just "disk I/O error".
  if (systemError == 0 && (code & 0xff) == SQLITE_IOERR) systemError = lastErrno;
  if (systemError != 0) reason += ": " + std::generic_category().message(systemError);
  int primary = code & 0xff;
  bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  SavingTrouble why = primary == SQLITE_FULL       ? SavingTrouble::kDiskFull
                      : primary == SQLITE_READONLY ? SavingTrouble::kReadOnly
                      : systemError != 0           ? TroubleOfErrno(systemError)
                                                   : SavingTrouble::kOther;
  return {damaged ? Trouble::kDamaged : Trouble::kCannotWrite, reason, why};
}

PreferencesStore::Outcome PreferencesStore::HoldLock() {
  StoreLock::Outcome lock = lock_.Take(WithSuffix(path_, ".lock"));
  switch (lock.result) {
    case StoreLock::Result::kHeld: return {};
    case StoreLock::Result::kAnotherCopy: return {Trouble::kCannotWrite, lock.reason, SavingTrouble::kAnotherCopy};
    case StoreLock::Result::kNoLocks:
      // Refusing would lose every save of the only copy for sure; writing risks a lost update
      // only if a second copy is started on the same file, and SQLite's own locking still
      // keeps each transaction whole (were its locks refused too, its writes fail and say so).
      Log::Write("preferences: " + path_.string() + ": " + lock.reason +
                 "; saving without the check that keeps a second copy of the game out");
      return {};
    case StoreLock::Result::kUnusable: return {Trouble::kCannotWrite, lock.reason, SavingTrouble::kLockUnusable};
    case StoreLock::Result::kCannotMake: break;
  }
  return {Trouble::kCannotWrite, lock.reason, TroubleOfErrno(lock.error)};
}

void PreferencesStore::StopWritingToDisk(const std::string& reason, SavingTrouble why) {
  CloseDatabase();
  trouble_ = why;
  Log::Write("preferences: cannot write " + path_.string() + " (" + reason +
             "); progress will not be saved this session");
}

bool PreferencesStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t PreferencesStore::GetInt(std::string_view key, int32_t absentValue) const {
  auto found = values_.find(key);
  return found == values_.end() ? absentValue : found->second;
}

void PreferencesStore::SetInt(std::string_view key, int32_t value) {
  auto found = values_.find(key);
  if (found != values_.end()) {
    if (found->second == value) return;
    found->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  // Memory-only stores skip the bookkeeping, so it cannot grow all session long.
  if (db_ != nullptr) changed_.emplace(key);
}

bool PreferencesStore::Save() {
  if (changed_.empty()) return trouble_ == SavingTrouble::kNone;
  errno = 0;  // so that a failure below is not blamed on an older error
  int code = StepOnce(begin_);
  if (code == SQLITE_DONE) {
    for (const std::string& key : changed_) {
      // Keys are bound, never pasted into SQL, so any text is safe; both stay alive until the step.
      sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(put_, 2, values_.find(key)->second);
      code = StepOnce(put_);
      if (code != SQLITE_DONE) break;
    }
    sqlite3_clear_bindings(put_);
    if (code == SQLITE_DONE) code = StepOnce(commit_);
  }
  if (code != SQLITE_DONE) {
    Outcome failure = FromSqlite(code);
    changed_.clear();
    if (sqlite3_get_autocommit(db_) == 0) StepOnce(rollback_);
    // Retrying every frame against a full or vanished disk would only stall play.
    StopWritingToDisk(failure.reason, failure.why);
    return false;
  }
  changed_.clear();
  ++diskWrites_;
  // The device may find that it cannot keep this save (RefuseSaving from inside the call).
  if (afterCommit_) afterCommit_();
  return trouble_ == SavingTrouble::kNone;
}

void PreferencesStore::KeepFileCompact() {
  compact_ = true;
  // A log of at most one commit, and no longer than that once it has been folded back.
  if (db_ != nullptr) sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=1; PRAGMA journal_size_limit=0", nullptr, nullptr, nullptr);
}

void PreferencesStore::RefuseSaving(const std::string& reason, SavingTrouble why) {
  if (trouble_ != SavingTrouble::kNone) return;
  // A file still to be made is not made: nothing this session reaches it.
  creationPending_ = false;
  StopWritingToDisk(reason, why);
}

void PreferencesStore::SetAfterCommit(std::function<void()> afterCommit) { afterCommit_ = std::move(afterCommit); }

std::vector<std::pair<std::string, int32_t>> PreferencesStore::Entries() const {
  return {values_.begin(), values_.end()};
}

int PreferencesStore::DiskWrites() const { return diskWrites_; }

bool PreferencesStore::IsPersistent() const { return db_ != nullptr; }

PreferencesStore::SavingTrouble PreferencesStore::WhyNotSaving() const { return trouble_; }

void PreferencesStore::OpenWithoutFolder(const std::string& why) {
  Close();
  trouble_ = SavingTrouble::kNoDataFolder;
  Log::Write("preferences: no folder to keep the progress in (" + why + "); progress will not be saved this session");
}

void PreferencesStore::Close() {
  creationPending_ = false;
  trouble_ = SavingTrouble::kNone;
  CloseDatabase();
  values_.clear();
  lock_.Release();
}

void PreferencesStore::CloseDatabase() {
  for (sqlite3_stmt** statement : {&begin_, &put_, &commit_, &rollback_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  changed_.clear();
}

}  // namespace platform
