// The player's saved progress and settings: named 32-bit integers (gold, levels reached,
// high scores, "ads removed"...) kept in memory and written to an SQLite file, so that a
// game killed at any moment comes back with everything its last Save wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/StoreLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One object per store file, used from the main thread only. Reads and writes touch memory;
// only Save and Open touch the disk.
class PreferencesStore {
 public:
  // Why what the game saves does not reach the file, for the player to be told.
  enum class SavingTrouble {
    kNone,          // it does, or the store was never asked to keep a file (a simulation)
    kAnotherCopy,   // another running copy of the game owns the file
    kLockUnusable,  // the lock file is a link, a folder or another user's
    kDiskFull,
    kReadOnly,      // the file or its folder may not be written
    kNoDataFolder,  // the platform gave no folder to keep it in
    kPathTooLong,
    kNotAFolder,    // a folder on the way is a file
    kAnotherTab,    // a page: another tab of the game keeps the progress
    kNoBrowserStorage,  // a page: the browser keeps none of it (storage full, turned off)
    kOther,         // anything else; the log says what
  };

  PreferencesStore() = default;
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;
  // Closes the file; changes not yet saved are dropped, as with Close.
  ~PreferencesStore();

  // Called once at start-up, before the first read. Creates missing folders and the file,
  // then loads every key into memory. Calling it again closes the current file first
  // (unsaved changes are dropped).
  // A file that SQLite reports damaged is renamed aside as "<name>.damaged-YYYYMMDD-HHMMSS"
  // (local time), one log line says so, and the store starts empty on a fresh file. A row
  // that is not a text key with a 32-bit integer is skipped with one log line; the rest loads.
  // A location that cannot be written (a read-only file or folder, another program's
  // database, a file another running copy of the game owns, a lock file that cannot be
  // locked): one log line, the store holds whatever could be read from the file and works
  // in memory only, Save does no disk work and returns false for the rest of the session,
  // and WhyNotSaving says why. On a file system that takes no locks at all the file is
  // written without the one-copy check (one log line says so); SQLite's own locking still
  // keeps each Save whole.
  // `deferCreation`: a file that does not exist yet is not created here but by FinishCreation,
  // for a caller that must not wait on the disk syncs of a new file (the window, before its
  // first picture). Until then the store works in memory and Save writes nothing; the caller
  // makes sure that a kill in between loses only what the next start makes again. An
  // existing file is opened at once, as without the flag.
  void Open(const std::filesystem::path& file, bool deferCreation = false);
  // After Open with `deferCreation`: creates the file as Open would have, and writes every
  // value set meanwhile in one transaction. Does nothing when no creation is pending.
  void FinishCreation();
  // Start-up, instead of Open, when the game should keep a file but the platform gave no
  // folder for it (no home folder): one log line with `why`; the store works in memory and
  // WhyNotSaving answers kNoDataFolder.
  void OpenWithoutFolder(const std::string& why);

  // Any time. True when the key has a value, even a value of 0.
  bool HasKey(std::string_view key) const;
  // Any time, every frame if need be (a map look-up, no disk). The value in the game's own
  // unit for that key (coins, level number, points, 0/1 for flags); `absentValue` when the
  // key has never been set.
  int32_t GetInt(std::string_view key, int32_t absentValue = 0) const;
  // Any time. Changes memory only; the key is written by the next Save if the value is new
  // or differs from the one held. Any text is a valid key.
  void SetInt(std::string_view key, int32_t value);
  // Called whenever progress should survive a kill (the game may call it every frame).
  // Writes every changed key in one transaction: after it returns, a killed process reopens
  // with all of them, and a kill during it leaves all or none. With nothing changed it
  // returns at once without any SQL. A write that fails switches the store to memory only,
  // with one log line. False when changes meant for the file did not reach it: this write
  // failed, one did earlier this session, or the file could not be opened for writing (a
  // store never asked to keep a file returns true).
  bool Save();
  // Any time, every frame if need be: kNone while saves reach the file (or none is asked
  // for), else why they do not.
  SavingTrouble WhyNotSaving() const;

  // Start-up, any time after construction. Called after every transaction that reached the file (a Save, a
  // finished creation): where the file lives in memory (a page), the device copies it to
  // lasting storage there, so progress lasts from the moment the game saved it.
  void SetAfterCommit(std::function<void()> afterCommit);

  // Start-up, any time: where every commit copies the whole file elsewhere (a page), each one
  // folds the log back into the file at once, so the copy stays a few pages long instead of
  // growing by a page with every save until SQLite's own checkpoint.
  void KeepFileCompact();
  // Any time, where the file is only a working copy that the device keeps elsewhere (a page):
  // that copy cannot be kept (another tab keeps the progress, the browser's storage failed).
  // One log line; from then on Save writes nothing and returns false, as after a failed write,
  // and WhyNotSaving answers `why`.
  void RefuseSaving(const std::string& reason, SavingTrouble why);

  // Any time; every key and value sorted by key (byte order), for state dumps.
  std::vector<std::pair<std::string, int32_t>> Entries() const;
  // Any time; the number of Save transactions committed by this object since it was built.
  int DiskWrites() const;
  // Any time; true while Save writes to a file (false before Open, after Close, and when
  // the location could not be written).
  bool IsPersistent() const;
  // Called at shutdown or before switching files. Saves nothing by itself: changes not
  // saved are dropped. Afterwards the store is empty and in memory only, as before Open, and
  // the file is free for another copy of the game ("<file>.lock" holds the lock for the run).
  void Close();

 private:
  enum class Trouble { kNone, kDamaged, kCannotWrite };
  struct Outcome {
    Trouble trouble = Trouble::kNone;
    std::string reason;
    SavingTrouble why = SavingTrouble::kOther;  // for the player, when not kNone
  };

  void AttachOrSetAside();
  Outcome Attach();
  // Called right after the failed call: errno tells the cause where SQLite kept none itself.
  Outcome FromSqlite(int code) const;
  Outcome CheckAndLoad(bool mayCreateTable);
  int LoadReadOnly();
  // Takes the lock that makes this the one running game writing the file; kNone when it may
  // write (the lock held, or a file system that has none).
  Outcome HoldLock();
  void StopWritingToDisk(const std::string& reason, SavingTrouble why);
  void CloseDatabase();

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::map<std::string, int32_t, std::less<>> values_;
  std::set<std::string, std::less<>> changed_;
  int diskWrites_ = 0;
  // Not kNone once the file asked for cannot be written: nothing set since reaches it.
  SavingTrouble trouble_ = SavingTrouble::kNone;
  std::function<void()> afterCommit_;
  bool compact_ = false;  // KeepFileCompact: a checkpoint after every commit
  bool creationPending_ = false;  // opened with deferCreation on a file that does not exist yet
  StoreLock lock_;                // held while this store owns the file
};

}  // namespace platform
