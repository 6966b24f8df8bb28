// candy as a process: headless dumps, offscreen screenshots, bad input, and the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Options.h"
#include "platform/store/PreferencesStore.h"
#include "tests/support/RunCandy.h"
#include "tests/support/StateJson.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Counts matches by resuming one character after each hit, so overlapping ones count too: "aa" is
// found twice in "aaa". The tests below use it where a message must appear exactly once, which a
// plain find could not tell from a repeat.
size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// Four hundred frames take the round past its opening, so the dump shows a filled board. The seed
// is fixed so that each run of the test sees the same draw of pieces.
TEST(CommandLine, HeadlessRoundDumpsTheBoardAndState) {
  fs::path dir = FreshTempDir("dump");
  CandyRun run = RunCandy("--headless --level 1 --frames 400 --seed 5 --dump " + (dir / "state.json").string());
  ASSERT_EQ(run.status, 0) << run.out;
  std::string text = ReadWholeFile(dir / "state.json");
  // The first newline must also be the last character, which rules out both pretty-printed JSON
  // and a second object.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one object on one line";
  StateJson state = ParseState(text);
  EXPECT_EQ(state["frame"], 400);
  EXPECT_EQ(state["screen"], "MainGame");
  const StateJson& board = state["board"];
  EXPECT_EQ(board["rows"], 9);
  EXPECT_EQ(board["cols"], 7);
  int pieces = 0;
  // A cell is indexed by "tag" only after is_object() holds, so a cell of another JSON type adds 0
  // instead of failing the lookup. A full board gives 9 * 7 = 63.
  for (const StateJson& row : board["cells"])
    for (const StateJson& cell : row) pieces += cell.is_object() && cell["tag"] == "keo";
  EXPECT_EQ(pieces, 63);
  // Indices start at 0, so [8][6] is the last cell of 9 rows by 7 columns, and the name must carry
  // that same row and column.
  EXPECT_EQ(board["cells"][8][6]["name"], "dau 8_6");
  // Compared as text because the value is a float: 0.38f widened to double would print as
  // 0.3799999952316284, which a numeric comparison with a tolerance would let through.
  EXPECT_EQ(JsonText(state["GameData"]["KeoScale"]), "[0.38,0.38,0.38]");
  EXPECT_EQ(state["GameData"]["Level"], 1);
}

TEST(CommandLine, DumpEveryWritesOneLinePerInterval) {
  fs::path dir = FreshTempDir("every");
  CandyRun run = RunCandy("--headless --frames 60 --seed 1 --dump-every 20 --dump " + (dir / "s.jsonl").string());
  ASSERT_EQ(run.status, 0) << run.out;
  std::vector<StateJson> states = ReadStates(dir / "s.jsonl");
  // 60 frames at one dump per 20 give lines for frames 20, 40 and 60: none for a frame 0, and no
  // extra line at the end although the last frame is also an interval.
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0]["frame"], 20);
  EXPECT_EQ(states[2]["frame"], 60);
  EXPECT_EQ(states[0]["screen"], "Map");
}

TEST(CommandLine, ScreenshotWritesA480By800PngWithoutAnXServer) {
  fs::path dir = FreshTempDir("shot");
  fs::path png = dir / "round.png";
  CandyRun run = RunCandy("--screenshot " + png.string() + " --level 3 --frames 320 --seed 9");
  ASSERT_EQ(run.status, 0) << run.out;
  std::string bytes = ReadWholeFile(png);
  // The reads below go up to byte 23, so a shorter file has to stop the test here. In a PNG, 8
  // signature bytes, a 4-byte length and the 4-byte chunk type IHDR put the width at offset 16 and
  // the height at 20.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // PNG stores its integers with the highest byte first. The cast to unsigned char matters where
  // char is signed: 480 is the bytes 00 00 01 E0, and a sign-extended E0 would become FFFFFFE0 and
  // spoil the sum.
  auto be32 = [&bytes](size_t at) {
    return (unsigned(static_cast<unsigned char>(bytes[at])) << 24) | (unsigned(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (unsigned(static_cast<unsigned char>(bytes[at + 2])) << 8) | unsigned(static_cast<unsigned char>(bytes[at + 3]));
  };
  EXPECT_EQ(be32(16), 480u);
  EXPECT_EQ(be32(20), 800u);
}

TEST(CommandLine, ADumpOrScreenshotThatCannotBeWrittenEndsWithStatusOneNamingTheFile) {
  // On Linux /dev/full can be opened like a file, but writing to it fails with "No space left on
  // device", so these cases reach the write error and not just a failed open.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "this machine has no /dev/full to stand for a full disk";
  fs::path dir = FreshTempDir("full");
  fs::path shot = dir / "kept.png";
  // The unnamed stream is closed at the end of this statement, so the old contents are on disk
  // before candy runs. The same holds for the other one-line files in these tests.
  std::ofstream(shot) << "an earlier picture";
  struct Case {
    std::string arguments, mention;
  } cases[] = {
      {"--headless --frames 30 --dump /dev/full", "cannot write the dump file /dev/full: No space left on device"},
      {"--headless --frames 30 --dump-every 10 --dump /dev/full", "cannot write the dump file /dev/full"},
      {"--screenshot /dev/full --frames 3", "cannot write the screenshot /dev/full"},
      {"--screenshot " + (dir / "nowhere" / "x.png").string() + " --frames 3", "x.png"},
  };
  for (const Case& c : cases) {
    CandyRun run = RunCandy(c.arguments);
    // Status 1 means a valid command line whose work failed; mistakes in the arguments or in the
    // files they name for input give 2, as the next test checks.
    EXPECT_EQ(run.status, 1) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.mention), std::string::npos) << c.arguments << "\n" << run.out;
  }
  // A screenshot replaces the file it names only once the new picture is whole.
  ASSERT_EQ(RunCandy("--screenshot " + shot.string() + " --frames 3").status, 0);
  EXPECT_EQ(ReadWholeFile(shot).substr(1, 3), "PNG");
  // Only kept.png may remain. A leftover temporary file would make the count 2, and so would a
  // "nowhere" folder created by the last failing case.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST(CommandLine, BadInputIsNamedInOneLineWithStatusTwo) {
  fs::path dir = FreshTempDir("bad");
  std::ofstream(dir / "board.txt") << "DUDUDUD\nDUDXDUD\n";
  std::ofstream(dir / "script.txt") << "10 tap 2 3\n20 jump\n";
  // Quotes inside an entry group the text into one argument: without them '12:00 x' would be
  // split, and the x would be tested as a separate argument instead of as part of the clock value.
  struct Case {
    std::string arguments, mention;
  } cases[] = {
      {"--bogus", "unknown option --bogus"},
      {"--headless --frames zero", "bad value for --frames"},
      {"--headless --clock 25:00", "bad value for --clock"},
      {"--headless --clock 22:00junk", "bad value for --clock: \"22:00junk\""},
      {"--headless --clock 12:005", "bad value for --clock"},
      {"--headless --clock 12:00:", "bad value for --clock"},
      {"--headless --clock '12:00 x'", "bad value for --clock"},
      {"--screenshot ''", "bad value for --screenshot: \"\""},
      {"--headless --board ''", "bad value for --board"},
      {"--headless --script ''", "bad value for --script"},
      {"--headless --dump ''", "bad value for --dump"},
      {"--headless --assets ''", "bad value for --assets"},
      {"--headless --data-dir ''", "bad value for --data-dir"},
      {"--headless --pictures-dir ''", "bad value for --pictures-dir"},
      {"--headless --renderer opengl", "bad value for --renderer: \"opengl\""},
      {"--headless --level 99", "no level 99"},
      {"--headless --board " + (dir / "board.txt").string(), "board.txt:2: unknown kind letter 'X'"},
      {"--headless --script " + (dir / "script.txt").string(), "script.txt:2:"},
  };
  for (const Case& c : cases) {
    CandyRun run = RunCandy(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.out.find(c.mention), std::string::npos) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find("usage: candy"), std::string::npos) << c.arguments;
  }
}

TEST(CommandLine, ReadmesTableOfOptionsIsTheCommandLinesOwn) {
  std::ifstream readme(fs::path(CANDY_SOURCE_DIR) / "README.md");
  std::string line, table;
  // The first table after the heading; the balance tool's options follow later.
  while (std::getline(readme, line) && line != "## Command line of `candy`") continue;
  while (std::getline(readme, line) && line != "| option | meaning |") continue;
  // The loop above has already consumed the header row, so it is put back here. If the heading or
  // the header is absent the stream has failed, the table stays empty, and the comparison prints
  // the text the README needs.
  if (readme) table = line + "\n";
  while (std::getline(readme, line) && line.rfind("|", 0) == 0) table += line + "\n";
  EXPECT_EQ(table, Options::ReadmeTable()) << "README's table of options should read:\n" << Options::ReadmeTable();
}

TEST(CommandLine, ClockTimesWithOneOrTwoDigitFieldsAreTaken) {
  // Together with the rejected clocks above these fix the accepted form: an hour of one digit,
  // seconds that may be left out, and midnight as a valid time.
  for (std::string clock : {"9:05", "23:59:59", "00:00:00"}) {
    CandyRun run = RunCandy("--headless --frames 1 --clock " + clock);
    EXPECT_EQ(run.status, 0) << clock << "\n" << run.out;
  }
}

TEST(CommandLine, AMissingAssetFolderOrFileIsNamed) {
  fs::path dir = FreshTempDir("assets");
  CandyRun none = RunCandy("--headless --assets " + (dir / "nowhere").string());
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("nowhere"), std::string::npos) << none.out;

  // Files are removed from a private copy, because the built assets are shared with the other
  // tests.
  fs::copy(CANDY_BUILD_DIR "/assets", dir / "copy", fs::copy_options::recursive);
  fs::remove(dir / "copy" / "sprites" / "Tao.svg");
  CandyRun missing = RunCandy("--headless --level 1 --assets " + (dir / "copy").string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("Tao.svg"), std::string::npos) << missing.out;

  // An explosion is first drawn when a group is eaten; its file is missed at start-up.
  fs::copy(CANDY_BUILD_DIR "/assets/sprites/Tao.svg", dir / "copy" / "sprites" / "Tao.svg");
  // Tao.svg has been put back first, so the explosion picture is the sole gap and the error can't
  // come from the earlier one.
  fs::remove(dir / "copy" / "sprites" / "explosionPink.svg");
  // One frame of the menu eats no group, so a failure here can only come from a check made at
  // start-up, not from drawing the explosion.
  CandyRun beforePlay = RunCandy("--headless --frames 1 --assets " + (dir / "copy").string());
  EXPECT_EQ(beforePlay.status, 1);
  EXPECT_NE(beforePlay.out.find("missing asset: " + (dir / "copy" / "sprites" / "explosionPink.svg").string()),
            std::string::npos)
      << beforePlay.out;
}

TEST(CommandLine, AMissingSoundIsNamed) {
  fs::path dir = FreshTempDir("sound");
  fs::copy(CANDY_BUILD_DIR "/assets", dir / "copy", fs::copy_options::recursive);
  fs::remove(dir / "copy" / "sounds" / "eat.wav");
  CandyRun run = RunCandy("--headless --frames 2 --assets " + (dir / "copy").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("eat.wav"), std::string::npos) << run.out;
}

TEST(CommandLine, ADamagedStoreIsSetAsideAndPlayGoesOn) {
  fs::path dir = FreshTempDir("store");
  // 4096 bytes of 'x' lack the header that every SQLite file begins with, so the store cannot be
  // opened as a database.
  std::ofstream(dir / "progress.sqlite") << std::string(4096, 'x');
  CandyRun run = RunCandy("--headless --frames 5 --data-dir " + dir.string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("was damaged"), std::string::npos) << run.out;
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    aside += entry.path().filename().string().find("damaged") != std::string::npos;
  EXPECT_EQ(aside, 1);
  // The fresh store holds the first-run gold the menu granted.
  CandyRun again = RunCandy("--headless --frames 5 --data-dir " + dir.string() + " --dump " + (dir / "s.json").string());
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(ReadStates(dir / "s.json").at(0)["store"]["Gold"], 5);
}

TEST(CommandLine, QuittingFromTheMenuSavesAndExitsWithStatusZero) {
  fs::path dir = FreshTempDir("quit");
  // Back skips the loading panel, a second back asks, then the confirm button or a third back.
  for (const char* last : {"3 click Yes", "3 key escape"}) {
    // Each pass needs a folder with no saved progress; otherwise the second would start from the
    // gold and first-run marker saved by the first.
    fs::remove_all(dir / "data");
    std::ofstream(dir / "quit.script") << "1 key escape\n2 key escape\n" << last << "\n";
    CandyRun run = RunCandy("--headless --frames 600 --data-dir " + (dir / "data").string() + " --script " +
                          (dir / "quit.script").string() + " --dump-every 1 --dump " + (dir / "s.jsonl").string());
    ASSERT_EQ(run.status, 0) << run.out;
    // The run may last 600 frames but the script quits on frame 3, so one dump per frame leaves
    // exactly three lines.
    EXPECT_EQ(ReadStates(dir / "s.jsonl").size(), 3u) << last;
    // A dump of the last state alone is the frame the game quit on.
    CandyRun single = RunCandy("--headless --frames 600 --script " + (dir / "quit.script").string() + " --dump " +
                               (dir / "last.json").string());
    ASSERT_EQ(single.status, 0) << single.out;
    std::vector<StateJson> lastState = ReadStates(dir / "last.json");
    ASSERT_EQ(lastState.size(), 1u) << last;
    EXPECT_EQ(lastState[0]["frame"], 3) << last;
    CandyRun next = RunCandy("--headless --frames 1 --data-dir " + (dir / "data").string() + " --dump " +
                           (dir / "next.json").string());
    // Comparing the whole store as text also catches a key that should not be there, not just
    // wrong values for these two.
    EXPECT_EQ(JsonText(ReadStates(dir / "next.json").at(0)["store"]), R"({"Gold":5,"THE_FIRST":1})") << ReadWholeFile(dir / "next.json");
  }
}

TEST(CommandLine, ASecondCopyOnTheSameProgressSaysSoOnceAndWritesNothing) {
  fs::path dir = FreshTempDir("two-copies");
  // This store stays open in the test process while candy runs, which is what makes candy the
  // second copy. The 9 gold differs from the first-run 5, so a store overwritten by a fresh start
  // would show.
  platform::PreferencesStore running;  // the copy already playing on this folder
  running.Open(dir / "progress.sqlite");
  running.SetInt("THE_FIRST", 1);
  running.SetInt("Gold", 9);
  ASSERT_TRUE(running.Save());
  // The second copy plays a round to its end, which would save the advert counter.
  CandyRun second = RunCandy("--headless --level 1 --frames 4100 --seed 3 --data-dir " + dir.string() + " --dump " +
                             (dir / "s.json").string());
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(Occurrences(second.out, "another copy of the game is running with it"), 1u) << second.out;
  EXPECT_EQ(ReadStates(dir / "s.json").at(0)["store"]["Ads"], 1) << "played on in memory";
  // Closed before the file is opened again, so that the check reads what is on disk without a
  // second open store on the same folder.
  running.Close();
  platform::PreferencesStore after;
  after.Open(dir / "progress.sqlite");
  EXPECT_EQ(after.Entries(), (std::vector<std::pair<std::string, int32_t>>{{"Gold", 9}, {"THE_FIRST", 1}}));
}

TEST(CommandLine, TheAdvertCounterReachesDiskWhenTheGameEnds) {
  fs::path dir = FreshTempDir("ads");
  // A round left to run out: nothing is eaten, so the failed level saves nothing itself.
  CandyRun round = RunCandy("--headless --level 1 --frames 4100 --seed 3 --data-dir " + dir.string());
  ASSERT_EQ(round.status, 0) << round.out;
  // A single frame on the menu plays no round, so a counter of 1 in this dump must have been read
  // from disk. The first run's 4100 frames, about 68 s at 60 a second, have to outlast level 1; a
  // longer level needs more.
  CandyRun next = RunCandy("--headless --frames 1 --data-dir " + dir.string() + " --dump " + (dir / "s.json").string());
  ASSERT_EQ(next.status, 0) << next.out;
  EXPECT_EQ(ReadStates(dir / "s.json").at(0)["store"]["Ads"], 1) << ReadWholeFile(dir / "s.json");
}

TEST(CommandLine, AnUnwritableDataFolderIsReportedOnceAndPlayGoesOn) {
  fs::path dir = FreshTempDir("readonly");
  std::ofstream(dir / "file") << "not a folder";
  // Root may write anywhere, so the unwritable place is a folder under a regular file.
  CandyRun run = RunCandy("--headless --level 1 --frames 400 --data-dir " + (dir / "file" / "data").string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Occurrences(run.out, "cannot write"), 1u) << run.out;
}

TEST(CommandLine, WindowOpensAndClosesCleanlyUnderXvfb) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  fs::path dir = FreshTempDir("window");
  fs::path out = dir / "out.txt";
  // Closed (SIGTERM, as a desktop's close does) once its first picture is up, however long a
  // busy machine takes to get there (up to 20 s).
  std::string game = std::string(CANDY_EXE) + " --data-dir " + dir.string() + " --dump " + (dir / "state.json").string() +
                     " >" + out.string() + " 2>&1 & game=$!; " +
                     "for i in $(seq 200); do grep -q \"start-up: first frame\" " + out.string() +
                     " && break; sleep 0.1; done; kill -TERM $game; wait $game";
  // The script goes inside single quotes so that $game and $! are expanded by the inner shell. It
  // must therefore contain no single quote itself, including in the paths put into it.
  std::string command = "SDL_VIDEODRIVER=x11 SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy "
                        "DBUS_SESSION_BUS_ADDRESS=disabled: " CANDY_SOURCE_DIR "/tests/support/own_display.sh 640x900 "
                        "sh -c '" + game + "'";
  // std::system returns a wait status, not an exit code, so it must be seen to be a normal exit
  // before WEXITSTATUS means anything.
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << ReadWholeFile(dir / "out.txt");
  EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadWholeFile(dir / "out.txt");
  // The menu granted the first-run gold and the store was written on the way out.
  EXPECT_TRUE(fs::exists(dir / "progress.sqlite")) << ReadWholeFile(dir / "out.txt");
  // The state once it closed: the menu screen, with its buttons and where they are.
  std::string state = ReadWholeFile(dir / "state.json");
  // The dump is searched as raw text, so these checks rely on its compact form without a space
  // after the colon.
  EXPECT_NE(state.find("\"screen\":\"Map\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"buttonCentres\":{"), std::string::npos) << state;
}

}  // namespace
