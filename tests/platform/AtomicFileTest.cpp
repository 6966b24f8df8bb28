// Writing whole files: a full disk, a name taken (even by a link to elsewhere) and a process
// killed mid-write never leave a part of a file under the name a player or a script looks at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/store/AtomicFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using platform::AtomicFile;

// Handed to WriteNew as the naming function: number 4 gives candy-harvest-4.png. The kill test
// below tells finished pictures from temporary files by this prefix.
std::string PictureName(int number) { return "candy-harvest-" + std::to_string(number) + ".png"; }

// Bytes whose last ones say the file is whole.
std::vector<uint8_t> Payload(size_t size) {
  std::vector<uint8_t> bytes(size);
  // The pattern wraps at 256 (7, 38, 69 and so on), so neighbouring bytes differ and a hole of
  // zeros would not pass for content.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
  const std::string end = "WHOLE";
  // The mark overwrites the last five bytes, so size must be at least 5; a payload of 10 is five
  // pattern bytes and then WHOLE.
  std::copy(end.begin(), end.end(), bytes.end() - static_cast<long>(end.size()));
  return bytes;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders; the
    // removal after it clears what an earlier process with the same id left.
    root = fs::temp_directory_path() / ("candy-atomic-" + std::to_string(getpid()));
    fs::remove_all(root);
    // Pictures lies one level below root, so a test can put files beside it that Names does not
    // count.
    folder = root / "Pictures";
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(root); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // The listing includes hidden files and links, even links to nothing, so a temporary file left
    // behind shows up here.
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  bool Save(const std::vector<uint8_t>& bytes, fs::path& written, std::string& error) {
    return AtomicFile::WriteNew(folder, PictureName, 100, bytes, written, error);
  }

  fs::path root, folder;
};

TEST_F(AtomicFileTest, ANewFileTakesTheFirstFreeNameAndNeverFollowsALinkThere) {
  std::ofstream(folder / PictureName(1)) << "the player's own";
  std::ofstream(root / "outside") << "not in the pictures folder";
  fs::create_symlink(root / "outside", folder / PictureName(2));
  fs::create_symlink(root / "nothing here", folder / PictureName(3));  // a link to no file is a taken name too
  std::vector<uint8_t> bytes = Payload(5000);
  fs::path written;
  std::string error;
  ASSERT_TRUE(Save(bytes, written, error)) << error;
  EXPECT_EQ(written, folder / PictureName(4));
  EXPECT_EQ(ReadWholeFile(written), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(ReadWholeFile(folder / PictureName(1)), "the player's own");
  EXPECT_EQ(ReadWholeFile(root / "outside"), "not in the pictures folder");
  EXPECT_FALSE(fs::exists(root / "nothing here"));
  EXPECT_EQ(Names().size(), 4u) << "no temporary file is left";
}

TEST_F(AtomicFileTest, AFullDiskLeavesNoFileAndSaysWhy) {
  std::ofstream(folder / "shot.png") << "the last good picture";
  // No room at all, room for a part of the file, and a file that would just not fit.
  for (rlim_t room : {rlim_t{0}, rlim_t{1000}, rlim_t{99999}}) {
    std::vector<uint8_t> bytes = Payload(100000);
    fs::path written;
    std::string error;
    bool saved = true, replaced = true;
    std::string replaceError;
    {
      FileSizeLimit limit(room);
      saved = Save(bytes, written, error);
      replaced = AtomicFile::Replace(folder / "shot.png", bytes, replaceError);
    }
    EXPECT_FALSE(saved) << room;
    EXPECT_EQ(error, "cannot write in " + folder.string() + ": File too large") << room;
    EXPECT_FALSE(replaced) << room;
    EXPECT_EQ(replaceError, "cannot write " + (folder / "shot.png").string() + ": File too large");
    EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"}) << room;
    EXPECT_EQ(ReadWholeFile(folder / "shot.png"), "the last good picture") << room;
  }
}

TEST_F(AtomicFileTest, AFolderThatCannotBeOpenedIsNamed) {
  std::ofstream(root / "file") << "a file, not a folder";
  fs::path written;
  std::string error;
  EXPECT_FALSE(AtomicFile::WriteNew(root / "file", PictureName, 100, Payload(10), written, error));
  // Not a directory is the system's text for ENOTDIR, so the message carries the real reason along
  // with the path.
  EXPECT_EQ(error, "cannot open " + (root / "file").string() + ": Not a directory");
}

// A share or screenshot killed mid-write leaves its hidden temporary file; the next write into
// that folder removes those of processes that are gone, and only those.
TEST_F(AtomicFileTest, LeftoversOfWritesWhoseProcessIsGoneAreRemovedByTheNextWrite) {
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone), self = std::to_string(getpid());
  const auto leftover = [&](const std::string& name, bool old) {
    std::ofstream(folder / name) << "half a picture";
    if (old) fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::minutes(2));
  };
  for (bool share : {true, false}) {
    SCOPED_TRACE(share ? "a share" : "a screenshot");
    fs::remove_all(folder);
    fs::create_directories(folder);
    leftover(".candy-" + dead + "-123.tmp", true);    // its process is gone
    leftover(".candy-" + self + "-9.tmp", true);      // an earlier run with this very process id
    leftover(".candy-" + dead + "-124.tmp", false);   // changed a moment ago: perhaps a process not seen here
    leftover(".candy-1-5.tmp", true);                 // its process still runs
    leftover(".candy-notes.tmp", true);               // not a name the game gives
    fs::create_directory(folder / (".candy-" + dead + "-7.tmp"));
    fs::path written;
    std::string error;
    ASSERT_TRUE(share ? Save(Payload(64), written, error) : AtomicFile::Replace(folder / "shot.png", Payload(64), error))
        << error;
    const std::string kept = share ? "candy-harvest-1.png" : "shot.png";
    std::vector<std::string> expected = {".candy-" + dead + "-124.tmp", ".candy-" + dead + "-7.tmp", ".candy-1-5.tmp",
                                         ".candy-notes.tmp", kept};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
  }
}

TEST_F(AtomicFileTest, AProcessKilledWhileSavingLeavesOnlyWholeFiles) {
  const std::vector<uint8_t> bytes = Payload(2 << 20);  // a millisecond or so of writing, then the sync
  std::mt19937 random(16);
  int killedMidSave = 0, whole = 0;
  for (int round = 0; round < 30; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        fs::path written;
        std::string error;
        if (!AtomicFile::WriteNew(folder, PictureName, 100000, bytes, written, error)) _exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 15000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself: " << status;
    for (const std::string& name : Names()) {
      if (name.rfind("candy-harvest-", 0) != 0) {
        ++killedMidSave;  // its temporary file, hidden and never under a picture's name
        EXPECT_EQ(name.front(), '.') << name;
        fs::remove(folder / name);
        continue;
      }
      ASSERT_EQ(fs::file_size(folder / name), bytes.size()) << name << " after kill " << round;
      EXPECT_EQ(ReadWholeFile(folder / name).substr(bytes.size() - 5), "WHOLE") << name;
      fs::remove(folder / name);
      ++whole;
    }
  }
  std::printf("%d of 30 kills landed while a file was being written; %d whole files checked\n", killedMidSave, whole);
}

}  // namespace
