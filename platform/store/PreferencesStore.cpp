// The preferences store on SQLite: one key/value table, read whole at Open, written by
// Save in single transactions, and set aside rather than trusted when it looks damaged.
#include "platform/store/PreferencesStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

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

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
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
    if (!SetAside(asideName, whyNot)) {
      StopWritingToDisk("found it damaged (" + outcome.reason + ") but could not set it aside: " + whyNot);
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
    StopWritingToDisk(outcome.reason);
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
    Outcome loaded = code == SQLITE_OK ? CheckAndLoad(false) : Outcome{Trouble::kCannotWrite, "cannot open"};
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
    if (error) return {Trouble::kCannotWrite, error.message()};
  }
  // A path that is a folder or a device is never ours to rename or overwrite.
  fs::file_status status = fs::status(path_, error);
  if (!error && fs::exists(status) && !fs::is_regular_file(status)) {
    return {Trouble::kCannotWrite, "not a regular file"};
  }
  if (!HoldLock()) return {Trouble::kCannotWrite, "another copy of the game is running with it"};
  int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (db_ == nullptr) return {Trouble::kCannotWrite, "out of memory"};
  if (code != SQLITE_OK) return FromSqlite(code);
  sqlite3_extended_result_codes(db_, 1);
  if (sqlite3_db_readonly(db_, "main") == 1) return {Trouble::kCannotWrite, "the file is read-only"};
  // The lock file keeps other copies of the game out, so SQLite's own lock is at most a reader
  // (a second copy reading the progress it will not write) for a moment.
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
    if (count == 0) return {Trouble::kCannotWrite, "another database: no preferences table"};
    if (count != 2 || !keyOk || !valueOk)
      return {Trouble::kCannotWrite, "another database: the preferences table has other columns"};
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
  std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  if (int systemError = db_ != nullptr ? sqlite3_system_errno(db_) : 0; systemError != 0) {
    reason += ": " + std::generic_category().message(systemError);
  }
  int primary = code & 0xff;
  bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  return {damaged ? Trouble::kDamaged : Trouble::kCannotWrite, reason};
}

bool PreferencesStore::HoldLock() {
  if (lock_ >= 0) return true;
  // The lock lives as long as this object's descriptor (a killed game's goes with it), on a file
  // beside the store, which stays there: removing it could let two copies lock two files.
  int file = ::open(WithSuffix(path_, ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  // A folder where no lock file can be made is one where SQLite cannot write either; it says so.
  if (file < 0) return true;
  if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
    ::close(file);
    return false;
  }
  lock_ = file;
  return true;
}

bool PreferencesStore::SetAside(std::string& asideName, std::string& reason) {
  const std::string stamp = LocalStamp();
  fs::path aside = WithSuffix(path_, ".damaged-" + stamp);
  std::error_code error;
  // Two damaged files within one second must not overwrite each other.
  for (int n = 2; fs::exists(aside, error) || fs::exists(WithSuffix(aside, "-wal"), error); ++n) {
    aside = WithSuffix(path_, ".damaged-" + stamp + "-" + std::to_string(n));
  }
  fs::rename(path_, aside, error);
  if (error) {
    reason = error.message();
    return false;
  }
  asideName = aside.filename().string();
  // A journal left beside the new, empty file would be replayed into it; it belongs with
  // the damaged file. An empty one is only what our own look at the file created, and the
  // -shm file is an index of the -wal that is rebuilt.
  for (std::string_view sidecar : {"-wal", "-journal"}) {
    fs::path from = WithSuffix(path_, sidecar);
    if (!fs::exists(from, error)) continue;
    if (fs::file_size(from, error) == 0 && !error) {
      fs::remove(from, error);
    } else {
      fs::rename(from, WithSuffix(aside, sidecar), error);
    }
    if (error) fs::remove(from, error);
    if (error) {
      reason = "cannot move " + from.filename().string() + ": " + error.message();
      return false;
    }
  }
  fs::remove(WithSuffix(path_, "-shm"), error);
  return true;
}

void PreferencesStore::StopWritingToDisk(const std::string& reason) {
  CloseDatabase();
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
  if (changed_.empty()) return !lostFile_;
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
  changed_.clear();
  if (code != SQLITE_DONE) {
    Outcome failure = FromSqlite(code);
    if (sqlite3_get_autocommit(db_) == 0) StepOnce(rollback_);
    // Retrying every frame against a full or vanished disk would only stall play.
    StopWritingToDisk(failure.reason);
    lostFile_ = true;
    return false;
  }
  ++diskWrites_;
  // The device may find that it cannot keep this save (RefuseSaving from inside the call).
  if (afterCommit_) afterCommit_();
  return !lostFile_;
}

void PreferencesStore::RefuseSaving(const std::string& reason) {
  if (lostFile_) return;
  // A file still to be made is not made: nothing this session reaches it.
  creationPending_ = false;
  StopWritingToDisk(reason);
  lostFile_ = true;
}

void PreferencesStore::SetAfterCommit(std::function<void()> afterCommit) { afterCommit_ = std::move(afterCommit); }

std::vector<std::pair<std::string, int32_t>> PreferencesStore::Entries() const {
  return {values_.begin(), values_.end()};
}

int PreferencesStore::DiskWrites() const { return diskWrites_; }

bool PreferencesStore::IsPersistent() const { return db_ != nullptr; }

void PreferencesStore::Close() {
  creationPending_ = false;
  lostFile_ = false;
  CloseDatabase();
  values_.clear();
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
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
