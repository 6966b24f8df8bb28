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
#include "tests/support/RunCandy.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("candy-test-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(CommandLine, HeadlessRoundDumpsTheBoardAndState) {
  fs::path dir = TempDir("dump");
  CandyRun run = RunCandy("--headless --level 1 --frames 400 --seed 5 --dump " + (dir / "state.json").string());
  ASSERT_EQ(run.status, 0) << run.out;
  std::string state = Read(dir / "state.json");
  EXPECT_NE(state.find("\"frame\":400"), std::string::npos);
  EXPECT_NE(state.find("\"screen\":\"MainGame\""), std::string::npos);
  EXPECT_NE(state.find("\"rows\":9,\"cols\":7"), std::string::npos);
  EXPECT_EQ(Occurrences(state, "\"tag\":\"keo\""), 63u);
  EXPECT_NE(state.find("\"name\":\"dau 8_6\""), std::string::npos);
  EXPECT_NE(state.find("\"KeoScale\":[0.38,0.38,0.38]"), std::string::npos);
  EXPECT_NE(state.find("\"Level\":1"), std::string::npos);
  EXPECT_EQ(state.find('\n'), state.size() - 1) << "one object on one line";
}

TEST(CommandLine, DumpEveryWritesOneLinePerInterval) {
  fs::path dir = TempDir("every");
  CandyRun run = RunCandy("--headless --frames 60 --seed 1 --dump-every 20 --dump " + (dir / "s.jsonl").string());
  ASSERT_EQ(run.status, 0) << run.out;
  std::string lines = Read(dir / "s.jsonl");
  EXPECT_EQ(Occurrences(lines, "\n"), 3u);
  EXPECT_NE(lines.find("\"frame\":20,"), std::string::npos);
  EXPECT_NE(lines.find("\"screen\":\"Map\""), std::string::npos);
}

TEST(CommandLine, ScreenshotWritesA480By800PngWithoutAnXServer) {
  fs::path dir = TempDir("shot");
  fs::path png = dir / "round.png";
  CandyRun run = RunCandy("--screenshot " + png.string() + " --level 3 --frames 320 --seed 9");
  ASSERT_EQ(run.status, 0) << run.out;
  std::string bytes = Read(png);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  auto be32 = [&bytes](size_t at) {
    return (unsigned(static_cast<unsigned char>(bytes[at])) << 24) | (unsigned(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (unsigned(static_cast<unsigned char>(bytes[at + 2])) << 8) | unsigned(static_cast<unsigned char>(bytes[at + 3]));
  };
  EXPECT_EQ(be32(16), 480u);
  EXPECT_EQ(be32(20), 800u);
}

TEST(CommandLine, BadInputIsNamedInOneLineWithStatusTwo) {
  fs::path dir = TempDir("bad");
  std::ofstream(dir / "board.txt") << "DUDUDUD\nDUDXDUD\n";
  std::ofstream(dir / "script.txt") << "10 tap 2 3\n20 jump\n";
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
  if (readme) table = line + "\n";
  while (std::getline(readme, line) && line.rfind("|", 0) == 0) table += line + "\n";
  EXPECT_EQ(table, Options::ReadmeTable()) << "README's table of options should read:\n" << Options::ReadmeTable();
}

TEST(CommandLine, ClockTimesWithOneOrTwoDigitFieldsAreTaken) {
  for (std::string clock : {"9:05", "23:59:59", "00:00:00"}) {
    CandyRun run = RunCandy("--headless --frames 1 --clock " + clock);
    EXPECT_EQ(run.status, 0) << clock << "\n" << run.out;
  }
}

TEST(CommandLine, AMissingAssetFolderOrFileIsNamed) {
  fs::path dir = TempDir("assets");
  CandyRun none = RunCandy("--headless --assets " + (dir / "nowhere").string());
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("nowhere"), std::string::npos) << none.out;

  fs::copy(CANDY_BUILD_DIR "/assets", dir / "copy", fs::copy_options::recursive);
  fs::remove(dir / "copy" / "sprites" / "Tao.svg");
  CandyRun missing = RunCandy("--headless --level 1 --assets " + (dir / "copy").string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("Tao.svg"), std::string::npos) << missing.out;

  // An explosion is first drawn when a group is eaten; its file is missed at start-up.
  fs::copy(CANDY_BUILD_DIR "/assets/sprites/Tao.svg", dir / "copy" / "sprites" / "Tao.svg");
  fs::remove(dir / "copy" / "sprites" / "explosionPink.svg");
  CandyRun beforePlay = RunCandy("--headless --frames 1 --assets " + (dir / "copy").string());
  EXPECT_EQ(beforePlay.status, 1);
  EXPECT_NE(beforePlay.out.find("missing asset: " + (dir / "copy" / "sprites" / "explosionPink.svg").string()),
            std::string::npos)
      << beforePlay.out;
}

TEST(CommandLine, AMissingSoundIsNamed) {
  fs::path dir = TempDir("sound");
  fs::copy(CANDY_BUILD_DIR "/assets", dir / "copy", fs::copy_options::recursive);
  fs::remove(dir / "copy" / "sounds" / "eat.wav");
  CandyRun run = RunCandy("--headless --frames 2 --assets " + (dir / "copy").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("eat.wav"), std::string::npos) << run.out;
}

TEST(CommandLine, ADamagedStoreIsSetAsideAndPlayGoesOn) {
  fs::path dir = TempDir("store");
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
  EXPECT_NE(Read(dir / "s.json").find("\"Gold\":5"), std::string::npos);
}

TEST(CommandLine, QuittingFromTheMenuSavesAndExitsWithStatusZero) {
  fs::path dir = TempDir("quit");
  // Back skips the loading panel, a second back asks, then the confirm button or a third back.
  for (const char* last : {"3 click Yes", "3 key escape"}) {
    fs::remove_all(dir / "data");
    std::ofstream(dir / "quit.script") << "1 key escape\n2 key escape\n" << last << "\n";
    CandyRun run = RunCandy("--headless --frames 600 --data-dir " + (dir / "data").string() + " --script " +
                          (dir / "quit.script").string() + " --dump-every 1 --dump " + (dir / "s.jsonl").string());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Occurrences(Read(dir / "s.jsonl"), "\"frame\":"), 3u) << last;
    CandyRun next = RunCandy("--headless --frames 1 --data-dir " + (dir / "data").string() + " --dump " +
                           (dir / "next.json").string());
    EXPECT_NE(Read(dir / "next.json").find("\"Gold\":5,\"THE_FIRST\":1"), std::string::npos) << Read(dir / "next.json");
  }
}

TEST(CommandLine, TheAdvertCounterReachesDiskWhenTheGameEnds) {
  fs::path dir = TempDir("ads");
  // A round left to run out: nothing is eaten, so the failed level saves nothing itself.
  CandyRun round = RunCandy("--headless --level 1 --frames 4100 --seed 3 --data-dir " + dir.string());
  ASSERT_EQ(round.status, 0) << round.out;
  CandyRun next = RunCandy("--headless --frames 1 --data-dir " + dir.string() + " --dump " + (dir / "s.json").string());
  ASSERT_EQ(next.status, 0) << next.out;
  EXPECT_NE(Read(dir / "s.json").find("\"Ads\":1"), std::string::npos) << Read(dir / "s.json");
}

TEST(CommandLine, AnUnwritableDataFolderIsReportedOnceAndPlayGoesOn) {
  fs::path dir = TempDir("readonly");
  std::ofstream(dir / "file") << "not a folder";
  // Root may write anywhere, so the unwritable place is a folder under a regular file.
  CandyRun run = RunCandy("--headless --level 1 --frames 400 --data-dir " + (dir / "file" / "data").string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Occurrences(run.out, "cannot write"), 1u) << run.out;
}

TEST(CommandLine, WindowOpensAndClosesCleanlyUnderXvfb) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  fs::path dir = TempDir("window");
  fs::path out = dir / "out.txt";
  // Closed (SIGTERM, as a desktop's close does) once its first picture is up, however long a
  // busy machine takes to get there (up to 20 s).
  std::string game = std::string(CANDY_EXE) + " --data-dir " + dir.string() + " --dump " + (dir / "state.json").string() +
                     " >" + out.string() + " 2>&1 & game=$!; " +
                     "for i in $(seq 200); do grep -q \"start-up: first frame\" " + out.string() +
                     " && break; sleep 0.1; done; kill -TERM $game; wait $game";
  std::string command = "SDL_VIDEODRIVER=x11 SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy "
                        "DBUS_SESSION_BUS_ADDRESS=disabled: " CANDY_SOURCE_DIR "/tests/support/own_display.sh 640x900 "
                        "sh -c '" + game + "'";
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << Read(dir / "out.txt");
  EXPECT_EQ(WEXITSTATUS(raw), 0) << Read(dir / "out.txt");
  // The menu granted the first-run gold and the store was written on the way out.
  EXPECT_TRUE(fs::exists(dir / "progress.sqlite")) << Read(dir / "out.txt");
  // The state once it closed: the menu screen, with its buttons and where they are.
  std::string state = Read(dir / "state.json");
  EXPECT_NE(state.find("\"screen\":\"Map\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"buttonCentres\":{"), std::string::npos) << state;
}

}  // namespace
