// Tests for the preferences store: values survive reopening and being killed mid-save,
// idle saves leave the disk alone, and damaged, foreign or read-only files never stop play
// nor lose what can be read.
#include "platform/store/PreferencesStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/InjectedFaults.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::PreferencesStore;
using Entries = std::vector<std::pair<std::string, int32_t>>;
using SavingTrouble = PreferencesStore::SavingTrouble;

namespace {

// Replaces the whole content; the stream closes on return, so a store opened next sees all the
// bytes.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Size and modification time to the nanosecond: any write to the file changes one of them.
struct FileStamp {
  // The -1 values stand for a file that does not exist, which keeps it apart from an empty file of
  // size 0.
  off_t size = -1;
  int64_t modifiedNs = -1;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const fs::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return {};
  // The seconds are widened to 64 bits before the multiplication; present times come to about
  // 1.7e18 nanoseconds, below the limit of about 9.2e18.
  return {info.st_size, int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// The += of a path appends text without a separator, so prefs.db becomes prefs.db-wal, the name
// SQLite gives the log beside a database; the / operator would make a path inside it.
fs::path WithSuffix(fs::path path, const std::string& suffix) {
  path += suffix;
  return path;
}

// A kill leaves the last saves in the -wal file: its bytes after one save, copied while the
// store is still open.
std::string WalAfterOneSave(const fs::path& file) {
  PreferencesStore store;
  store.Open(file);
  store.SetInt("Gold", 1250);
  store.Save();
  return ReadWholeFile(WithSuffix(file, "-wal"));
}

// Keeps the lines that start with the store's prefix, so messages from other parts of the program
// do not disturb the counts in the tests.
std::vector<std::string> StoreLogLines() {
  std::vector<std::string> lines;
  for (const std::string& line : Log::Lines()) {
    if (line.rfind("preferences:", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// Builds a database that is valid SQLite but not a store this game wrote.
std::string SqliteFileFrom(const fs::path& scratch, const char* sql) {
  fs::remove(scratch);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  std::string bytes = ReadWholeFile(scratch);
  fs::remove(scratch);
  return bytes;
}

class PreferencesStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("candy-prefs-" + std::to_string(getpid()) + "-" + test->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    Log::Clear();
    fs::remove_all(dir_);
  }

  // The damaged files kept aside (their journals, kept beside them, are not listed).
  std::vector<fs::path> SetAsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      const bool journal = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
      if (name.find(".damaged-") != std::string::npos && !journal) found.push_back(entry.path());
    }
    return found;
  }

  fs::path dir_;
};

TEST_F(PreferencesStoreTest, KeepsSavedValuesAcrossReopeningAndDropsUnsavedOnes) {
  // Neither folder exists yet; opening the store has to create both.
  const fs::path file = dir_ / "nested" / "folders" / "prefs.db";
  {
    PreferencesStore store;
    store.Open(file);
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.Entries().empty());
    store.SetInt("Gold", 1250);
    store.SetInt("LEVEL12", 3);
    store.SetInt("Ads", 0);
    // The lowest and highest 32-bit values show that nothing is cut off or changes sign on the way
    // to disk and back.
    store.SetInt("LOW", std::numeric_limits<int32_t>::min());
    store.SetInt("HIGH3", std::numeric_limits<int32_t>::max());
    store.Save();
    EXPECT_EQ(store.DiskWrites(), 1) << "one Save is one transaction, however many keys";
    store.SetInt("Gold", 1300);
    store.SetInt("BEST", -7);
    store.Save();
    EXPECT_EQ(store.DiskWrites(), 2);
    store.SetInt("THE_FIRST", 1);  // never saved
    store.SetInt("Gold", 9999);    // never saved
    // Close does not save: the 1300 of the second Save must come back below, not the 9999 set
    // after it.
    store.Close();
    EXPECT_FALSE(store.HasKey("Gold")) << "a closed store is empty";
  }
  PreferencesStore store;
  store.Open(file);
  ASSERT_TRUE(store.IsPersistent());
  // Entries come sorted by key, so the expected list is in that order and not in the order of the
  // SetInt calls.
  const Entries expected = {{"Ads", 0},
                            {"BEST", -7},
                            {"Gold", 1300},
                            {"HIGH3", std::numeric_limits<int32_t>::max()},
                            {"LEVEL12", 3},
                            {"LOW", std::numeric_limits<int32_t>::min()}};
  EXPECT_EQ(store.Entries(), expected);
  EXPECT_TRUE(store.HasKey("Ads")) << "a saved 0 is a value, not an absent key";
  EXPECT_FALSE(store.HasKey("THE_FIRST"));
  EXPECT_EQ(store.GetInt("THE_FIRST"), 0);
  // The second argument is returned for an absent key alone; Gold has a value, so its 42 is
  // ignored in the next check.
  EXPECT_EQ(store.GetInt("THE_FIRST", 42), 42);
  EXPECT_EQ(store.GetInt("Gold", 42), 1300);
  EXPECT_TRUE(StoreLogLines().empty());
}

// The window opens its store deferring the creation of a new file until its first picture.
TEST_F(PreferencesStoreTest, DeferredCreationWritesNothingUntilFinishedThenEverythingInOneSave) {
  const fs::path file = dir_ / "nested" / "prefs.db";
  {
    PreferencesStore store;
    store.Open(file, /*deferCreation=*/true);
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("THE_FIRST", 1);
    store.SetInt("Gold", 5);
    // Before the file exists a Save has nowhere to write, yet the values stay readable and wait
    // for FinishCreation.
    store.Save();
    store.SetInt("Gold", 6);
    store.Save();
    EXPECT_EQ(store.GetInt("Gold"), 6);
    EXPECT_EQ(store.DiskWrites(), 0);
    EXPECT_FALSE(fs::exists(dir_ / "nested")) << "nothing on disk before FinishCreation";
    // From here the store works like one opened without deferring: the later Save of LEVEL1 is its
    // second write.
    store.FinishCreation();
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.DiskWrites(), 1) << "every value set meanwhile, in one transaction";
    store.FinishCreation();  // only once
    EXPECT_EQ(store.DiskWrites(), 1);
    store.SetInt("LEVEL1", 1);
    store.Save();
    EXPECT_EQ(store.DiskWrites(), 2);
  }
  {
    PreferencesStore store;
    // Deferring applies to new files; with a file present the stored progress must be readable
    // straight after Open.
    store.Open(file, /*deferCreation=*/true);  // an existing file opens at once
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.Entries(), (Entries{{"Gold", 6}, {"LEVEL1", 1}, {"THE_FIRST", 1}}));
    store.SetInt("Gold", 7);
    store.Save();
    // The count belongs to the store object and not to the file, so this new object starts from 0.
    EXPECT_EQ(store.DiskWrites(), 1);
  }
  PreferencesStore store;
  store.Open(file);
  EXPECT_EQ(store.GetInt("Gold"), 7);
  EXPECT_TRUE(StoreLogLines().empty());
}

TEST_F(PreferencesStoreTest, StoresAnyKeyTextVerbatim) {
  const fs::path file = dir_ / "prefs.db";
  // The list covers SQL text, a parameter mark, wildcards, control characters, the empty key, keys
  // that differ in case or a leading space, text beyond ASCII, an embedded zero byte and a long
  // key. Each must stay a separate entry.
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "'); DROP TABLE preferences; --",
      "?1",
      "a%b_c*",
      "tabs\tand\nnewlines",
      "",
      " Gold",
      "gold",
      "Gold",
      "D\xc3\xa2u \xf0\x9f\x8d\x93",
      std::string("nul\0inside", 10),
      std::string(2000, 'K'),
  };
  Entries expected;
  {
    PreferencesStore store;
    store.Open(file);
    // Values are the index plus one, so a mix-up between two keys shows; the key with the zero
    // byte has index 11 and so the value 12.
    for (size_t i = 0; i < keys.size(); ++i) {
      store.SetInt(keys[i], static_cast<int32_t>(i) + 1);
      expected.emplace_back(keys[i], static_cast<int32_t>(i) + 1);
    }
    store.Save();
  }
  // Sorts by key, the order in which Entries returns its pairs.
  std::sort(expected.begin(), expected.end());
  PreferencesStore store;
  store.Open(file);
  ASSERT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.Entries(), expected);
  EXPECT_EQ(store.GetInt(std::string("nul\0inside", 10)), 12);
  // Had the key been cut at its zero byte, it would be found under this shorter name.
  EXPECT_FALSE(store.HasKey("nul"));
  // The table is still there and writable after all that key text went through it.
  store.SetInt("'); DROP TABLE preferences; --", 77);
  store.Save();
  store.Close();
  store.Open(file);
  EXPECT_EQ(store.GetInt("'); DROP TABLE preferences; --"), 77);
  EXPECT_TRUE(StoreLogLines().empty());
}

TEST_F(PreferencesStoreTest, SaveWithNothingChangedLeavesTheDiskAlone) {
  const fs::path file = dir_ / "prefs.db";
  const fs::path wal = WithSuffix(file, "-wal");
  // Both files are watched because in write-ahead mode a commit goes to the -wal file first and
  // may leave the main file as it was.
  const auto stamps = [&] { return std::pair{StampOf(file), StampOf(wal)}; };
  // File times advance in coarse steps, so a write made right after the first stamp could carry
  // the same time; the pause makes it visible.
  const auto pastTimestampGrain = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  {
    PreferencesStore store;
    store.Open(file);
    store.SetInt("Gold", 10);
    store.SetInt("LEVEL1", 3);
    store.Save();
    ASSERT_EQ(store.DiskWrites(), 1);
    const auto before = stamps();
    pastTimestampGrain();
    // Stands for a game that sets and saves its values in each frame; a thousand rounds must cost
    // no transaction.
    for (int frame = 0; frame < 1000; ++frame) {
      store.SetInt("Gold", 10);  // the same value is not a change
      store.Save();
    }
    EXPECT_EQ(store.DiskWrites(), 1);
    EXPECT_EQ(stamps(), before);

    // The same watch does see a real save, so the check above can fail.
    store.SetInt("Gold", 11);
    store.Save();
    EXPECT_EQ(store.DiskWrites(), 2);
    EXPECT_NE(stamps(), before);
  }
  // Values loaded from the file count as unchanged too.
  PreferencesStore store;
  store.Open(file);
  // The stamps are taken after Open, so whatever opening does to the files is not counted against
  // Save.
  const auto before = stamps();
  pastTimestampGrain();
  store.SetInt("Gold", 11);
  store.SetInt("LEVEL1", 3);
  store.Save();
  EXPECT_EQ(store.DiskWrites(), 0);
  EXPECT_EQ(stamps(), before);
}

// A kind of damage: its name for the failure trace and a function that returns the bytes of the
// damaged file. The function may use the scratch path for building them.
struct DamageCase {
  const char* name;
  std::string (*makeBytes)(const fs::path& scratch);
};

const DamageCase kDamageCases[] = {
    {"random bytes",
     [](const fs::path&) {
       // The fixed seed makes the same bytes on each run, so a failure can be repeated.
       std::mt19937 random(7);
       std::string bytes(8192, '\0');
       for (char& byte : bytes) byte = static_cast<char>(random());
       return bytes;
     }},
    {"a few bytes of text", [](const fs::path&) { return std::string("Gold=1250\n"); }},
    {"a free-page count that does not add up",  // every row still reads; only the check sees it
     [](const fs::path& scratch) {
       std::string bytes = SqliteFileFrom(
           scratch,
           "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
           "INSERT INTO preferences VALUES('Gold', 5);"
           "CREATE TABLE junk(x);"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)"
           "  INSERT INTO junk SELECT randomblob(3000) FROM n;"
           "DROP TABLE junk;");
       EXPECT_NE(bytes[39], 3);
       bytes[39] = 3;  // low byte of the header's count of free pages
       return bytes;
     }},
    {"a store with a page overwritten",
     [](const fs::path& scratch) {
       {
         PreferencesStore store;
         store.Open(scratch);
         for (int i = 0; i < 3000; ++i) store.SetInt("LEVEL" + std::to_string(i), i);
         store.Save();
       }
       std::string bytes = ReadWholeFile(scratch);
       fs::remove(scratch);
       EXPECT_GT(bytes.size(), 4u * 4096);
       std::fill(bytes.begin() + 4096 + 16, bytes.begin() + 3 * 4096, '\x5a');
       return bytes;
     }},
};

TEST_F(PreferencesStoreTest, DamagedFileIsSetAsideWithItsBytesAndPlayStartsAfresh) {
  // A zone far from UTC, so a name stamped in UTC instead of local time shows.
  const char* oldZone = std::getenv("TZ");
  const std::string savedZone = oldZone ? oldZone : "";
  setenv("TZ", "CANDY-07:30", 1);
  tzset();
  const auto localStamp = [](std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text);
  };

  for (const DamageCase& damage : kDamageCases) {
    SCOPED_TRACE(damage.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path file = dir_ / "prefs.db";
    const std::string original = damage.makeBytes(dir_ / "scratch.db");
    WriteBytes(file, original);
    Log::Clear();

    const std::time_t before = std::time(nullptr);
    PreferencesStore store;
    store.Open(file);
    const std::time_t after = std::time(nullptr);

    ASSERT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.Entries().empty());
    const std::vector<std::string> lines = StoreLogLines();
    ASSERT_EQ(lines.size(), 1u);
    std::smatch match;
    const std::regex expectedLine("preferences: " + file.string() +
                                  R"( was damaged \(.+\); kept it aside as prefs\.db\.damaged-(\d{8}-\d{6}) and started afresh)");
    ASSERT_TRUE(std::regex_match(lines[0], match, expectedLine)) << lines[0];
    EXPECT_TRUE(match[1] == localStamp(before) || match[1] == localStamp(after)) << match[1];

    const std::vector<fs::path> aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename().string(), "prefs.db.damaged-" + match[1].str());
    EXPECT_TRUE(ReadWholeFile(aside[0]) == original) << "the damaged file must be kept as it was";

    store.SetInt("Gold", 5);
    store.Save();
    store.Close();
    store.Open(file);
    EXPECT_EQ(store.Entries(), (Entries{{"Gold", 5}}));
    EXPECT_EQ(StoreLogLines().size(), 1u);
    store.Close();
    EXPECT_TRUE(ReadWholeFile(aside[0]) == original);
  }

  if (oldZone) {
    setenv("TZ", savedZone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(PreferencesStoreTest, DamagedFileTakesItsWriteAheadLogWithItAndKeepsEarlierDamageAside) {
  const fs::path file = dir_ / "prefs.db";
  const fs::path wal = WithSuffix(file, "-wal");
  const std::string walBytes = WalAfterOneSave(file);
  ASSERT_FALSE(walBytes.empty());
  for (int damage = 1; damage <= 2; ++damage) {
    SCOPED_TRACE(damage);
    WriteBytes(file, std::string(4096, '\x01'));
    WriteBytes(wal, walBytes);
    PreferencesStore store;
    store.Open(file);
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.Entries().empty()) << "the old log must not be replayed into the fresh file";
    store.Close();
  }
  // Both damaged files are kept even when they were found within the same second.
  std::vector<fs::path> aside = SetAsideFiles();
  ASSERT_EQ(aside.size(), 2u);
  for (const fs::path& kept : aside) {
    EXPECT_TRUE(ReadWholeFile(kept) == std::string(4096, '\x01')) << kept;
    EXPECT_TRUE(ReadWholeFile(WithSuffix(kept, "-wal")) == walBytes) << kept;
  }
  EXPECT_FALSE(fs::exists(wal)) << "the fresh file has no journal of the old one";
}

TEST_F(PreferencesStoreTest, ForeignRowsAreSkippedAndTheRestOfTheProgressKept) {
  const fs::path file = dir_ / "prefs.db";
  // SQLite keeps a value that does not fit the column's type as it is, so these rows are possible:
  // a text, a number beyond 32 bits (5000000000 against at most 2147483647), a fraction, and a key
  // that is a blob.
  WriteBytes(file, SqliteFileFrom(dir_ / "scratch.db",
                                  "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                                  "INSERT INTO preferences VALUES('Gold', 1250), ('LEVEL1', 3), ('Ads', 'lots'),"
                                  "  ('Big', 5000000000), ('Real', 1.5), (x'4142', 7);"));
  PreferencesStore store;
  store.Open(file);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.Entries(), (Entries{{"Gold", 1250}, {"LEVEL1", 3}}));
  const std::vector<std::string> lines = StoreLogLines();
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("preferences: " + file.string() + ": skipped a row (")) << line;
  EXPECT_NE(lines[0].find("\"Ads\" is not a whole number"), std::string::npos) << lines[0];
  // Bad rows are no reason to set the file aside, or the good rows would be lost to the player
  // with them.
  EXPECT_TRUE(SetAsideFiles().empty());
  store.SetInt("Gold", 1300);
  store.Save();
  store.Close();
  store.Open(file);
  EXPECT_EQ(store.GetInt("Gold"), 1300);
  // The second Open meets the same four rows again: 4 + 4 = 8 lines. Saving Gold did not remove
  // them.
  EXPECT_EQ(StoreLogLines().size(), 8u) << "the foreign rows stay in the file, untouched";
}

TEST_F(PreferencesStoreTest, AnotherProgramsDatabaseIsLeftAsItIsAndNotWritten) {
  const char* databases[] = {
      "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);",
      "CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
      "CREATE TABLE preferences(key TEXT, value INTEGER NOT NULL);",
  };
  for (const char* sql : databases) {
    SCOPED_TRACE(sql);
    Log::Clear();
    const fs::path file = dir_ / "prefs.db";
    const std::string original = SqliteFileFrom(dir_ / "scratch.db", sql);
    WriteBytes(file, original);
    PreferencesStore store;
    store.Open(file);
    EXPECT_FALSE(store.IsPersistent());
    ASSERT_EQ(StoreLogLines().size(), 1u);
    EXPECT_NE(StoreLogLines()[0].find("cannot write " + file.string() + " (another database"), std::string::npos)
        << StoreLogLines()[0];
    store.SetInt("Gold", 5);
    store.Save();
    store.Close();
    EXPECT_TRUE(ReadWholeFile(file) == original);
    EXPECT_TRUE(SetAsideFiles().empty());
  }
}

// Runs `check` in a child process as a user without root's right to write anywhere; true if
// it returned true there.
bool AsAnotherUser(const std::function<bool()>& check) {
  pid_t child = fork();
  if (child == 0) {
    // Root ignores permission bits, so the child gives up its rights first. The group goes before
    // the user, because after setuid the process may no longer change its group. Without root the
    // tests keep their own user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    // The answer travels as the exit code, and _exit keeps the child from running the parent's
    // remaining test code and cleanup.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that crashed or could not change its user counts as false, too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PreferencesStoreTest, AReadOnlyFileOrFolderStillGivesThePlayerTheirProgress) {
  fs::permissions(dir_, fs::perms::all);  // the other user must reach the files
  for (bool folderReadOnly : {false, true}) {
    SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
    const fs::path folder = dir_ / (folderReadOnly ? "folder" : "file");
    const fs::path file = folder / "prefs.db";
    {
      PreferencesStore store;
      store.Open(file);
      store.SetInt("Gold", 1250);
      store.SetInt("LEVEL7", 2);
      store.Save();
    }
    const std::string original = ReadWholeFile(file);
    fs::permissions(folder, folderReadOnly ? fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec
                                           : fs::perms::all);
    fs::permissions(file, folderReadOnly ? fs::perms::all : fs::perms::owner_read | fs::perms::others_read);
    bool played = AsAnotherUser([&] {
      Log::Clear();
      PreferencesStore store;
      store.Open(file);
      store.SetInt("Gold", 1300);
      const bool saved = store.Save();
      std::vector<std::string> lines = StoreLogLines();
      bool oneLine = lines.size() == 1 && lines[0].find("cannot write " + file.string()) != std::string::npos &&
                     lines[0].find("2 saved values read") != std::string::npos;
      if (!oneLine) std::fprintf(stderr, "log: %s\n", lines.empty() ? "(none)" : lines[0].c_str());
      return oneLine && !saved && store.WhyNotSaving() == SavingTrouble::kReadOnly && !store.IsPersistent() &&
             store.GetInt("LEVEL7") == 2 && store.GetInt("Gold") == 1300;
    });
    EXPECT_TRUE(played);
    EXPECT_TRUE(ReadWholeFile(file) == original);
    EXPECT_TRUE(SetAsideFiles().empty());
  }
}

TEST_F(PreferencesStoreTest, UnwritableLocationLogsOnceAndPlaysOnInMemory) {
  // Tests run as root, which ignores permission bits, so these are places no one can write.
  WriteBytes(dir_ / "notes.txt", "not a folder");
  fs::create_directories(dir_ / "a folder");
  const fs::path places[] = {
      dir_ / "notes.txt" / "prefs.db",           // a folder on the way is a regular file
      dir_ / "a folder",                         // the store path itself is a folder
      "/proc/self/prefs.db",                     // the kernel's process table takes no new files
  };
  for (const fs::path& file : places) {
    SCOPED_TRACE(file.string());
    Log::Clear();
    PreferencesStore store;
    store.Open(file);
    EXPECT_FALSE(store.IsPersistent());
    const std::vector<std::string> lines = StoreLogLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string head = "preferences: cannot write " + file.string() + " (";
    const std::string tail = "); progress will not be saved this session";
    EXPECT_TRUE(lines[0].starts_with(head) && lines[0].ends_with(tail) &&
                lines[0].size() > head.size() + tail.size())
        << lines[0];

    store.SetInt("Gold", 40);
    store.SetInt("LEVEL2", 1);
    for (int frame = 0; frame < 100; ++frame) store.Save();
    store.SetInt("Gold", 41);
    store.Save();
    EXPECT_EQ(store.GetInt("Gold"), 41);
    EXPECT_EQ(store.Entries(), (Entries{{"Gold", 41}, {"LEVEL2", 1}}));
    EXPECT_EQ(store.DiskWrites(), 0);
    EXPECT_EQ(StoreLogLines().size(), 1u) << "later saves stay quiet";
  }
  EXPECT_EQ(ReadWholeFile(dir_ / "notes.txt"), "not a folder");
  EXPECT_TRUE(fs::is_directory(dir_ / "a folder"));
  EXPECT_TRUE(fs::is_empty(dir_ / "a folder"));
  EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(PreferencesStoreTest, SaveThatCannotWriteKeepsTheLastGoodSaveAndGoesQuiet) {
  const fs::path file = dir_ / "prefs.db";
  PreferencesStore store;
  store.Open(file);
  store.SetInt("Gold", 100);
  EXPECT_TRUE(store.Save());
  ASSERT_EQ(store.DiskWrites(), 1);

  {
    // A full disk, played by a file size limit just above what the -wal file holds now.
    FileSizeLimit diskFull(static_cast<rlim_t>(fs::file_size(WithSuffix(file, "-wal")) + 4096));
    store.SetInt("Gold", 200);
    for (int i = 0; i < 2000; ++i) store.SetInt("LEVEL" + std::to_string(i), i);
    EXPECT_FALSE(store.Save()) << "the caller learns that the values did not reach the file";
  }

  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.DiskWrites(), 1);
  EXPECT_EQ(store.GetInt("Gold"), 200) << "play goes on with the values in memory";
  std::vector<std::string> lines = StoreLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("preferences: cannot write " + file.string() + " (")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with("); progress will not be saved this session")) << lines[0];
  store.SetInt("Gold", 300);
  EXPECT_FALSE(store.Save()) << "nor does anything set after, though the disk has room again";
  EXPECT_EQ(StoreLogLines().size(), 1u);
  store.Close();

  store.Open(file);
  ASSERT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.Entries(), (Entries{{"Gold", 100}}));
  store.SetInt("Gold", 400);
  EXPECT_TRUE(store.Save());
}

TEST_F(PreferencesStoreTest, OneStoreOwnsTheFileWhileOpenAndASecondPlaysOnWithoutWriting) {
  const fs::path file = dir_ / "progress.sqlite";
  PreferencesStore first;
  first.Open(file);
  first.SetInt("Gold", 7);
  ASSERT_TRUE(first.Save());
  {
    PreferencesStore second;  // another window, or a headless run on the same folder
    second.Open(file);
    EXPECT_FALSE(second.IsPersistent());
    EXPECT_EQ(second.GetInt("Gold"), 7) << "it reads the progress it may not write";
    std::vector<std::string> lines = StoreLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("another copy of the game is running with it"), std::string::npos) << lines[0];
    second.SetInt("Gold", 1);
    EXPECT_FALSE(second.Save()) << "what it is asked to keep is not kept, and it says so";
    EXPECT_EQ(second.WhyNotSaving(), PreferencesStore::SavingTrouble::kAnotherCopy);
  }
  first.SetInt("Gold", 4);
  ASSERT_TRUE(first.Save());
  EXPECT_EQ(first.DiskWrites(), 2);
  first.Close();
  PreferencesStore next;  // the file is free once its owner closed it
  next.Open(file);
  EXPECT_TRUE(next.IsPersistent());
  EXPECT_EQ(next.Entries(), (Entries{{"Gold", 4}}));
}

TEST_F(PreferencesStoreTest, ALockFileThatIsNoLockMeansThisCopyReadsButDoesNotSave) {
  fs::permissions(dir_, fs::perms::all);  // the other user must reach the files
  struct Case {
    const char* name;
    void (*make)(const fs::path& lock);
    const char* why;
    bool asAnotherUser;
  };
  const Case cases[] = {
      {"a link to a file", [](const fs::path& lock) {
         WriteBytes(WithSuffix(lock, ".elsewhere"), "");
         fs::create_symlink(WithSuffix(lock, ".elsewhere"), lock);
       }, "it is a link", false},
      {"a link to nowhere", [](const fs::path& lock) { fs::create_symlink("/nonexistent/lock", lock); }, "it is a link",
       false},
      {"a folder", [](const fs::path& lock) { fs::create_directory(lock); }, "it is a folder", false},
      {"another user's, unreadable", [](const fs::path& lock) {
         WriteBytes(lock, "");
         fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write);
       }, "it belongs to another user", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    const fs::path file = folder / "progress.sqlite";
    {
      PreferencesStore earlier;
      earlier.Open(file);
      earlier.SetInt("Gold", 9);
      ASSERT_TRUE(earlier.Save());
    }
    fs::permissions(folder, fs::perms::all);
    fs::permissions(file, fs::perms::all);
    fs::remove(WithSuffix(file, ".lock"));
    c.make(WithSuffix(file, ".lock"));
    const FileStamp before = StampOf(file);
    const auto check = [&] {
      Log::Clear();
      PreferencesStore store;
      store.Open(file);
      store.SetInt("Gold", 4);
      const bool saved = store.Save();
      const std::vector<std::string> lines = StoreLogLines();
      const bool said = lines.size() == 1 && lines[0].find(WithSuffix(file, ".lock").string()) != std::string::npos &&
                        lines[0].find(c.why) != std::string::npos;
      if (!said) std::fprintf(stderr, "log: %s\n", lines.empty() ? "(none)" : lines[0].c_str());
      return said && !saved && !store.IsPersistent() && store.WhyNotSaving() == SavingTrouble::kLockUnusable;
    };
    EXPECT_TRUE(c.asAnotherUser ? AsAnotherUser(check) : check());
    EXPECT_EQ(StampOf(file), before) << "the progress file was written";
    PreferencesStore reader;
    reader.Open(file);
    EXPECT_EQ(reader.GetInt("Gold"), 9);
  }
}

TEST_F(PreferencesStoreTest, ALockFileLeftByAnotherUsersRunStillLocksThroughAReadOnlyDescriptor) {
  fs::permissions(dir_, fs::perms::all);
  const fs::path file = dir_ / "progress.sqlite";
  WriteBytes(WithSuffix(file, ".lock"), "");  // root's, readable by all, as a `sudo` start leaves it
  fs::permissions(WithSuffix(file, ".lock"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_TRUE(AsAnotherUser([&] {
    PreferencesStore owner, second;
    owner.Open(file);
    owner.SetInt("Gold", 6);
    second.Open(file);
    return owner.Save() && owner.WhyNotSaving() == SavingTrouble::kNone &&
           second.WhyNotSaving() == SavingTrouble::kAnotherCopy;
  }));
  PreferencesStore next;
  next.Open(file);
  EXPECT_EQ(next.GetInt("Gold"), 6);
}

TEST_F(PreferencesStoreTest, AFileSystemWithoutLocksIsStillSavedToAndTheLogSaysWhy) {
  const fs::path file = dir_ / "progress.sqlite";
  {
    injected::LocksFailWith noLocks(ENOLCK);
    PreferencesStore only;
    only.Open(file);
    only.SetInt("Gold", 7);
    EXPECT_TRUE(only.Save());
    EXPECT_EQ(only.WhyNotSaving(), SavingTrouble::kNone);
    const std::vector<std::string> lines = StoreLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("takes no locks: No locks available"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("another copy"), std::string::npos) << lines[0];
  }
  PreferencesStore next;
  next.Open(file);
  EXPECT_EQ(next.GetInt("Gold"), 7);
}

// A kill at any step of setting a damaged store aside must leave the whole set (the file and
// the last saves in its -wal) under one name or the other: never a kept file without its log.
TEST_F(PreferencesStoreTest, ADamagedSetKeptAsideSurvivesAKillAtEveryStepWhole) {
  const fs::path file = dir_ / "prefs.db";
  const fs::path wal = WithSuffix(file, "-wal");
  const std::string walBytes = WalAfterOneSave(file);
  ASSERT_FALSE(walBytes.empty());
  const std::string damaged(4096, '\x01');
  bool finished = false;
  for (int step = 1; !finished && step < 40; ++step) {
    SCOPED_TRACE("killed before file call " + std::to_string(step));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteBytes(file, damaged);
    WriteBytes(wal, walBytes);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      injected::DieBeforeFileCall(step);
      PreferencesStore store;
      store.Open(file);
      _exit(store.IsPersistent() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    finished = WEXITSTATUS(status) == 0;
    ASSERT_TRUE(finished || WEXITSTATUS(status) == injected::kKilledStatus) << WEXITSTATUS(status);

    PreferencesStore next;  // the next start
    next.Open(file);
    ASSERT_TRUE(next.IsPersistent());
    EXPECT_TRUE(next.Entries().empty()) << "the damaged set's saves came back into the fresh file";
    bool keptWhole = false;
    for (const fs::path& kept : SetAsideFiles())
      keptWhole |= ReadWholeFile(kept) == damaged && ReadWholeFile(WithSuffix(kept, "-wal")) == walBytes;
    EXPECT_TRUE(keptWhole);
  }
  EXPECT_TRUE(finished);
}

// The keys every save sets to the save's number, and a ring of slots where save n writes
// slot n % kSlots: a torn save shows as keys that disagree or a slot from the wrong save.
// Filler keys sort between them, so one save rewrites several pages of the file.
const char* const kCounterKeys[] = {"Gold", "LEVEL12", "HIGH3", "BEST", "THE_FIRST"};
// The ring remembers the last 61 saves one by one, so a missing one among them can be named.
constexpr int32_t kSlots = 61;
constexpr int kFillersPerKey = 300;
// Save 62 gives Slot1 and so overwrites what save 1 wrote there.
std::string SlotKey(int32_t save) { return "Slot" + std::to_string(save % kSlots); }
// The filler for Gold starts with Gold/filler, so it sorts after Gold itself and pushes the next
// counter key further away in the file.
std::string FillerKey(const char* key, int i) { return std::string(key) + "/filler" + std::to_string(i); }

// Runs in the forked child until it is killed: saves as fast as it can and reports the
// number of each save after Save has returned.
[[noreturn]] void SaveUntilKilled(const fs::path& file, int reportFd) {
  PreferencesStore store;
  store.Open(file);
  // Each exit code names a different reason (3 not persistent, 4 nothing written, 5 no report),
  // and the parent prints it.
  if (!store.IsPersistent()) _exit(3);
  // Continues from the number on disk, or from 0 in a file without saves, so the numbers rise
  // across all rounds.
  int32_t save = store.GetInt("Gold");
  for (;;) {
    ++save;
    for (const char* key : kCounterKeys) store.SetInt(key, save);
    store.SetInt(SlotKey(save), save);
    // The report goes out after this returns, so a number the parent reads stands for a save that
    // must survive the kill.
    store.Save();
    if (store.DiskWrites() == 0) _exit(4);
    // Ends the child by SIGPIPE or here if the test process is gone.
    if (write(reportFd, &save, sizeof save) != sizeof save) _exit(5);
  }
}

// Each round forks a saving child, kills it at a random moment and reopens the file. What the
// child reported through the pipe sets the lowest save that must be there, and the counter keys,
// the slots and the number of entries show whether that save is whole.
TEST_F(PreferencesStoreTest, KilledMidSaveAlwaysReopensWithTheLastReturnedSaveWhole) {
  const fs::path file = dir_ / "prefs.db";
  constexpr int kRounds = 80;
  std::mt19937 random(20241223);
  std::uniform_int_distribution<int> killWhileOpeningUs(0, 3'000);
  std::uniform_int_distribution<int> killWhileSavingUs(0, 20'000);
  using Clock = std::chrono::steady_clock;
  int32_t lastKnown = 0;  // the save the previous round found on disk
  int killsBeforeAnySave = 0;
  {
    // The fillers are saved and the store closed before the first fork, since a child must not
    // inherit an open SQLite connection.
    PreferencesStore store;
    store.Open(file);
    for (const char* key : kCounterKeys) {
      for (int i = 0; i < kFillersPerKey; ++i) store.SetInt(FillerKey(key, i), i);
    }
    store.Save();
  }
  // Five counter keys with 300 fillers each make 1500 entries that are present in each round.
  const size_t fillers = std::size(kCounterKeys) * kFillersPerKey;

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // If the child kept its own copy of the reading end, its writes would not fail when the test
      // process is gone.
      close(report[0]);
      SaveUntilKilled(file, report[1]);
    }
    // With the parent's writing end closed, the pipe reports its end once the child is dead.
    close(report[1]);
    // drain reads until nothing is left; with blocking reads it would hang there while the child
    // is still busy.
    fcntl(report[0], F_SETFL, O_NONBLOCK);

    int32_t lastReported = 0;
    std::string pending;
    const auto drain = [&] {
      char buffer[4096];
      ssize_t got;
      while ((got = read(report[0], buffer, sizeof buffer)) > 0) pending.append(buffer, static_cast<size_t>(got));
      // Takes whole numbers of four bytes and keeps the latest; a rest shorter than that stays in
      // pending for the next read.
      for (; pending.size() >= sizeof(int32_t); pending.erase(0, sizeof(int32_t))) {
        std::memcpy(&lastReported, pending.data(), sizeof(int32_t));
      }
    };
    // Reads reports until `deadline`, or only until the first one if `firstSaveWillDo`.
    const auto listen = [&](Clock::time_point deadline, bool firstSaveWillDo) {
      for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        drain();
        if (firstSaveWillDo && lastReported > 0) return;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
        struct pollfd wait {report[0], POLLIN, 0};
        // The time left is split into seconds and nanoseconds: 1500000000 becomes 1 and 500000000.
        // ppoll is used since poll counts in milliseconds, too coarse for these kill times.
        struct timespec timeout {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        ppoll(&wait, 1, &timeout, nullptr);
      }
    };
    // Most kills land among the saves, timed from the first one so that a slow machine
    // or a sanitizer build gets the same spread; some land while the file is opening.
    const bool whileOpening = round % 5 == 0;
    if (whileOpening) {
      listen(Clock::now() + std::chrono::microseconds(killWhileOpeningUs(random)), false);
    } else {
      // Ten seconds is the limit for the first save; it returns as soon as a number arrives, and
      // the random delay starts from there.
      listen(Clock::now() + std::chrono::seconds(10), true);
      if (lastReported > 0) listen(Clock::now() + std::chrono::microseconds(killWhileSavingUs(random)), false);
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Being ended by any other cause means the child gave up, and the round would then say nothing
    // about kills.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving child stopped by itself, code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    // The pipe still holds what the child wrote before it died; without this last read the newest
    // report would be missed and the upper bound below could fail.
    drain();
    close(report[0]);
    ASSERT_TRUE(whileOpening || lastReported > 0) << "the child never saved";
    if (lastReported == 0) ++killsBeforeAnySave;

    PreferencesStore store;
    store.Open(file);
    ASSERT_TRUE(store.IsPersistent());
    const int32_t onDisk = store.GetInt("Gold");
    // If the child was killed before it reported anything, lastReported is 0 and the save found in
    // the previous round is the one that must still be there.
    const int32_t atLeast = std::max(lastReported, lastKnown);
    ASSERT_GE(onDisk, atLeast) << "a save that returned was lost";
    // At most the one save that committed but was killed before it could report.
    ASSERT_LE(onDisk, atLeast + 1);
    // All five keys were set in the same transaction, so one that disagrees means that a save was
    // stored in part.
    for (const char* key : kCounterKeys) ASSERT_EQ(store.GetInt(key), onDisk) << key;
    // With 100 on disk this checks saves 40 to 100, which fill the 61 slots once; with 10 it
    // checks 1 to 10. The default -1 shows a missing slot, as no save has that number.
    for (int32_t save = std::max(1, onDisk - kSlots + 1); save <= onDisk; ++save) {
      ASSERT_EQ(store.GetInt(SlotKey(save), -1), save) << SlotKey(save);
    }
    ASSERT_EQ(store.GetInt(FillerKey("THE_FIRST", kFillersPerKey - 1)), kFillersPerKey - 1);
    // With 10 on disk there are 5 counters and 10 slots, 1515 entries in all; from save 61 on it
    // stays at 5 + 61, or 1566. More or fewer would mean stray or lost keys.
    const size_t written = onDisk == 0 ? 0 : std::size(kCounterKeys) + static_cast<size_t>(std::min(onDisk, kSlots));
    ASSERT_EQ(store.Entries().size(), fillers + written);
    // Closed before the next round forks, so that the new child can own the file and inherits no
    // open connection.
    store.Close();
    lastKnown = onDisk;
  }
  // A kill is not damage: in 80 reopenings the store has neither logged a line nor set a file
  // aside.
  EXPECT_TRUE(StoreLogLines().empty());
  EXPECT_TRUE(SetAsideFiles().empty());
  std::printf("[ saves    ] %d saves over %d kills, %d of them before the child's first save\n", lastKnown, kRounds,
              killsBeforeAnySave);
}

}  // namespace

// A page keeps its store in memory and copies the whole file after every commit: the copy
// must stay small, and a copy that cannot be kept refuses that save and every later one.
TEST_F(PreferencesStoreTest, AWorkingCopyStaysCompactAndRefusesSavesItCannotKeep) {
  const fs::path file = dir_ / "prefs.db";
  PreferencesStore store;
  store.Open(file);
  store.KeepFileCompact();
  for (int save = 1; save <= 300; ++save) {
    store.SetInt("Gold", save);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_LE(fs::file_size(file) + fs::file_size(WithSuffix(file, "-wal")), 4u * 4096);

  bool refuse = false;
  store.SetAfterCommit([&] {
    if (refuse) store.RefuseSaving("the copy went nowhere", PreferencesStore::SavingTrouble::kNoBrowserStorage);
  });
  store.SetInt("Gold", 1);
  EXPECT_TRUE(store.Save());
  refuse = true;
  store.SetInt("Gold", 2);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.WhyNotSaving(), PreferencesStore::SavingTrouble::kNoBrowserStorage);
  store.SetInt("Gold", 3);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("Gold"), 3);  // play goes on in memory
}
