// candy as a process, where the saved progress is at stake: outputs that would overwrite it or
// hang the run are refused in one line, and a window with no folder for it says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/RunCandy.h"
#include "tests/support/StateJson.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// A shell command's exit status (-1 if it did not exit).
int Shell(const std::string& command) {
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// As RunCandy, but killed after a minute: a run that waits for a pipe's reader waits for ever.
CandyRun RunBounded(const std::string& arguments) {
  CandyRun result;
  FILE* output = popen(("timeout 60 " CANDY_EXE " " + arguments + " 2>&1").c_str(), "r");
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, output)) result.out.append(buffer, n);
  int raw = pclose(output);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

TEST(ProgressCommandLine, AnOutputNamingTheSavedProgressIsRefusedInOneLineAndTouchesNothing) {
  const fs::path dir = FreshTempDir("outputs");
  ASSERT_EQ(RunCandy("--headless --frames 5 --data-dir " + dir.string()).status, 0);
  const fs::path store = dir / "progress.sqlite";
  const std::string saved = ReadWholeFile(store);
  ASSERT_FALSE(saved.empty());
  fs::create_symlink(store, dir / "link.json");
  fs::create_directories(dir / "sub");
  const std::string data = " --data-dir " + dir.string();
  const std::string cases[] = {
      "--headless --frames 5 --dump " + store.string(),
      "--screenshot " + store.string() + " --frames 1",
      "--headless --frames 5 --dump " + store.string() + "-wal",
      "--headless --frames 5 --dump " + store.string() + "-shm",
      "--headless --frames 5 --dump " + store.string() + "-journal",
      "--screenshot " + store.string() + ".lock --frames 1",
      "--headless --frames 5 --record " + store.string(),
      "--headless --frames 5 --dump " + (dir / "link.json").string(),
      "--headless --frames 5 --dump " + (dir / "sub" / ".." / "progress.sqlite").string(),
  };
  for (const std::string& arguments : cases) {
    SCOPED_TRACE(arguments);
    CandyRun run = RunCandy(arguments + data);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    EXPECT_NE(run.out.find("would overwrite the saved progress"), std::string::npos) << run.out;
    EXPECT_TRUE(ReadWholeFile(store) == saved);
  }
  // Beside the progress, a dump is written as ever.
  CandyRun beside = RunCandy("--headless --frames 5 --dump " + (dir / "s.json").string() + data);
  EXPECT_EQ(beside.status, 0) << beside.out;
  EXPECT_EQ(ReadStates(dir / "s.json").at(0)["store"]["Gold"], 5);
}

TEST(ProgressCommandLine, AnOutputThatCannotBeWrittenAtOnceIsRefusedNamingItAndWhy) {
  const fs::path dir = FreshTempDir("pipes");
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  fs::create_directories(dir / "folder");
  struct Case {
    std::string arguments, line;
  } cases[] = {
      {"--screenshot " + pipe.string() + " --frames 3",
       "candy: cannot write the screenshot " + pipe.string() + ": it is a pipe that nothing reads from"},
      {"--headless --frames 3 --dump " + pipe.string(),
       "candy: cannot write the dump file " + pipe.string() + ": it is a pipe that nothing reads from"},
      {"--screenshot " + (dir / "folder").string() + " --frames 3",
       "candy: cannot write the screenshot " + (dir / "folder").string() + ": it is a folder"},
      {"--headless --frames 3 --record " + pipe.string(),
       "candy: cannot write the round record " + pipe.string() + ": it is a pipe that nothing reads from"},
      {"--screenshot /dev/full --frames 3", "candy: cannot write the screenshot /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    CandyRun run = RunBounded(c.arguments);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.line + "\n"), std::string::npos) << run.out;
  }
  // A pipe something reads from takes the dump whole.
  const fs::path out = dir / "read.json";
  EXPECT_EQ(Shell("cat " + pipe.string() + " >" + out.string() + " & reader=$!; timeout 60 " CANDY_EXE
                  " --headless --frames 3 --dump " + pipe.string() + " >/dev/null 2>&1; status=$?; wait $reader; "
                  "exit $status"),
            0);
  EXPECT_EQ(ReadStates(out).at(0)["frame"], 3);
}

// A real full disk: a small file system of its own (a tmpfs in a mount namespace), filled up
// before the game starts on it.
TEST(ProgressCommandLine, AFullDiskAtTheFirstStartIsShownOnTheMenuAndRefusedByTheShop) {
  const fs::path dir = FreshTempDir("full-disk");
  std::ofstream(dir / "buy.script") << "200 click Play\n230 click Level1\n250 click BuyTime10\n";
  const fs::path disk = dir / "disk", state = dir / "state.json";
  fs::create_directories(disk);
  const std::string inside = "mount -t tmpfs -o size=64k candy-full " + disk.string() + " || exit 99; head -c 1M /dev/zero >" +
                             (disk / "filler").string() + " 2>/dev/null; timeout 60 " CANDY_EXE
                             " --headless --frames 262 --data-dir " + (disk / "data").string() + " --script " +
                             (dir / "buy.script").string() + " --dump " + state.string();
  const int status = Shell("unshare -rm sh -c '" + inside + "' >" + (dir / "out.txt").string() + " 2>&1");
  if (status == 99 || status == 127 || (status == 1 && !fs::exists(state)))
    GTEST_SKIP() << "no mount namespace for a small file system here: " << ReadWholeFile(dir / "out.txt");
  ASSERT_EQ(status, 0) << ReadWholeFile(dir / "out.txt");
  const StateJson menu = ReadStates(state).at(0)["menu"];
  EXPECT_EQ(menu["notice"], "Progress is not saved:\nthe disk is full");
  EXPECT_EQ(Named(menu["shop"], "BuyTime10")["info"], "Cannot save (disk full): not bought");
  EXPECT_EQ(menu["gold"], "5");
}

// With no folder for the progress, the window plays on in memory and says so: in the log, and
// on the menu screen.
TEST(ProgressCommandLine, AWindowWithNoDataFolderSaysSoInTheLogAndOnTheMenu) {
  const fs::path dir = FreshTempDir("no-home");
  std::ofstream(dir / "a file") << "not a folder";
  const std::string file = (dir / "a file").string();
  const std::string homes[] = {
      "-u HOME -u XDG_DATA_HOME",
      "-u XDG_DATA_HOME HOME='" + file + "'",
      "XDG_DATA_HOME='" + file + "'",
  };
  for (const std::string& home : homes) {
    SCOPED_TRACE(home);
    const fs::path out = dir / "out.txt", state = dir / "state.json";
    fs::remove(state);
    // Closed as a desktop's close does once its first picture is up (up to 20 s on a busy machine).
    const std::string game = "env " + home + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " CANDY_EXE " --dump " +
                             state.string() + " >" + out.string() + " 2>&1 & game=$!; for i in $(seq 200); do grep -q "
                             "'start-up: first frame' " + out.string() + " && break; sleep 0.1; done; kill -TERM $game; "
                             "wait $game";
    ASSERT_EQ(Shell(game), 0) << ReadWholeFile(out);
    const std::string log = ReadWholeFile(out);
    EXPECT_NE(log.find("preferences: no folder to keep the progress in ("), std::string::npos) << log;
    EXPECT_EQ(ReadStates(state).at(0)["menu"]["notice"], "Progress is not saved:\nno folder to keep it in");
  }
}

}  // namespace
