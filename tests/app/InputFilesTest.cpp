// The board and script readers fed good and damaged files, and things that are not files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/files/BoardFixture.h"
#include "app/files/InputScript.h"
#include "board/BoardRules.h"

namespace {

namespace fs = std::filesystem;
using files::BoardFixture;
using files::InputScript;
using files::ScriptLine;
// Taken from the game's own rules, yet the cases below spell out 9 rows and 7 columns in their
// texts and messages, so a change of board size means rewriting them too.
const files::GridSize kBoard{BoardRules::kRows, BoardRules::kColumns};

// Each test gets an empty folder of its own, made before it and removed after it. The process id
// in the folder's name keeps test processes running at the same time apart.
class InputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("candy-input-files-" + std::to_string(getpid()));
    // A killed run skips TearDown, and a later process may be given the same id, so leftovers go
    // first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps every byte as given, such as the "\r\n" one script ends with. The temporary
  // stream closes at the end of its statement, so the text is on disk before the path is returned.
  // Writing the same name again replaces the file, which the loops below rely on.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

const std::string kNineRows =
    "# top row first\n"
    "DUOTHND\nD U O T H N D\nDDDDDDD\nUUUUUUU\nOOOOOOO\nTTTTTTT\nHHHHHHH\nNNNNNNN\nNDHTOUD\n";

TEST_F(InputFiles, BoardRowsComeFromTheBottomThenTheRefill) {
  BoardFixture board;
  std::string error;
  ASSERT_TRUE(BoardFixture::Load(Write("b.txt", kNineRows + "\nrefill: TH\n"), kBoard, board, error)) << error;
  // 9 x 7 = 63 cells and then the two refill kinds. A cell's index is row * 7 + col with row 0 at
  // the bottom, so row 8, col 6 is 8 * 7 + 6 = 62.
  ASSERT_EQ(board.kinds.size(), 65u);
  EXPECT_EQ(board.kinds[0], "Ngo");   // row 0, col 0: the last row of the file
  EXPECT_EQ(board.kinds[62], "Dau");  // row 8, col 6
  EXPECT_EQ(board.kinds[63], "Tao");
  EXPECT_EQ(board.kinds[64], "Hanh");
}

// An empty refill line still counts as the first one, so another after it is refused. The 5000
// letters must be reported for their length, not as a row with too many kinds.
TEST_F(InputFiles, DamagedBoardsNameTheLineAndLeaveTheFixtureAlone) {
  struct Case {
    std::string text, mention;
  } cases[] = {
      {"DUOTHND\n", ":1: the board needs 9 rows, found 1"},
      {kNineRows + "DDDDDDD\n", ":11: more than 9 rows"},
      {"DUOTHN\n", ":1: a row needs 7 kinds, this one has 6"},
      {"DUXTHND\n", ":1: unknown kind letter 'X'"},
      {"refill: D\n", ":1: the refill line must follow the 9 rows"},
      {kNineRows + "refill: D\nrefill: U\n", ":12: a second refill line"},
      {kNineRows + "refill:\nrefill: U\n", ":12: a second refill line"},
      {std::string(5000, 'D') + "\n", ":1: line longer than 4096 characters"},
  };
  for (const Case& c : cases) {
    // Starts with a value no board file can give, so a reader that filled the fixture before
    // failing would show.
    BoardFixture board{{"kept"}};
    std::string error;
    EXPECT_FALSE(BoardFixture::Load(Write("b.txt", c.text), kBoard, board, error)) << c.mention;
    EXPECT_NE(error.find("b.txt" + c.mention), std::string::npos) << error;
    EXPECT_EQ(board.kinds, std::vector<std::string>{"kept"});
  }
}

TEST_F(InputFiles, ScriptLinesKeepFileOrderAndEveryArgument) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::Load(Write("s.txt", "# taps\n5 tap 8 6\n5 tap-at -0.5 1.25\n\n7 key escape\n9 click Btn_Play\r\n"),
                                kBoard, script, error))
      << error;
  // Six lines of text give four entries, as the comment and the blank line add none. The two for
  // frame 5 stay in the order written.
  ASSERT_EQ(script.lines.size(), 4u);
  EXPECT_EQ(script.lines[0].frame, 5);
  EXPECT_EQ(script.lines[0].action, ScriptLine::Action::Tap);
  EXPECT_EQ(script.lines[0].row, 8);
  EXPECT_EQ(script.lines[0].col, 6);
  EXPECT_EQ(script.lines[1].frame, 5);
  EXPECT_EQ(script.lines[1].action, ScriptLine::Action::TapAt);
  EXPECT_FLOAT_EQ(script.lines[1].x, -0.5f);
  EXPECT_FLOAT_EQ(script.lines[1].y, 1.25f);
  EXPECT_EQ(script.lines[2].action, ScriptLine::Action::KeyEscape);
  EXPECT_EQ(script.lines[3].action, ScriptLine::Action::Click);
  // The carriage return before the line's end is not part of the name.
  EXPECT_EQ(script.lines[3].name, "Btn_Play");
}

TEST_F(InputFiles, ScriptLinesThatAreNotCommandsAreRefused) {
  // Row 9 and column 7 are the first past the board's edge. The twenty-digit frame does not fit in
  // 64 bits, while 1000000000001 does and must still be refused.
  for (std::string line : {"786tap 1 1", "0 tap 1 1", "-3 tap 1 1", "+3 tap 1 1", "12 tap 9 0", "12 tap 1 7", "12 tap 1x 2",
                           "12 tap 1 2 3", "12 tap-at 1", "12 tap-at 1.5y 2", "12 key space", "12 click", "12 click a b",
                           "12 jump", "12", "99999999999999999999 tap 1 1", "1000000000001 tap 1 1",
                           "12 drag 0 0 10 10 2147483647", "12 drag 0 0 10 10 0", "12 press 481 0", "12 release 1",
                           "12 press -1 3"}) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::Load(Write("s.txt", "1 tap 0 0\n" + line + "\n"), kBoard, script, error)) << line;
    EXPECT_NE(error.find("s.txt:2: cannot read \"" + line + "\""), std::string::npos) << error;
    EXPECT_NE(error.find("FRAME click NAME"), std::string::npos) << error;
  }
}

TEST_F(InputFiles, WhatIsNotARegularFileIsRefusedWithoutReading) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);  // opening it to read would block
  // A reader that opened these would hang the test instead of failing it: the pipe waits for a
  // writer, and /dev/zero never ends.
  for (std::string path : {(dir_ / "fifo").string(), dir_.string(), std::string("/dev/zero")}) {
    BoardFixture board;
    InputScript script;
    std::string boardError, scriptError;
    EXPECT_FALSE(BoardFixture::Load(path, kBoard, board, boardError));
    EXPECT_FALSE(InputScript::Load(path, kBoard, script, scriptError));
    EXPECT_EQ(boardError, path + ": cannot open the board file (not a regular file)");
    EXPECT_EQ(scriptError, path + ": cannot open the script (not a regular file)");
  }
  BoardFixture board;
  std::string error;
  EXPECT_FALSE(BoardFixture::Load((dir_ / "missing").string(), kBoard, board, error));
  EXPECT_EQ(error, (dir_ / "missing").string() + ": cannot open the board file (no such file)");
}

TEST_F(InputFiles, FilesBeyondFourMegabytesAreRefusedBeforeTheyAreRead) {
  std::string script = Write("huge.script", "1 tap 0 0\n");
  std::string board = Write("huge.board", kNineRows);
  // Growing a file pads it with zero bytes, one past the limit here: 4 * 1024 * 1024 + 1 =
  // 4194305, the figure the messages must show.
  for (const std::string& file : {script, board}) fs::resize_file(file, files::InputFileLines::kMaxBytes + 1);
  InputScript lines;
  BoardFixture fixture;
  std::string scriptError, boardError;
  EXPECT_FALSE(InputScript::Load(script, kBoard, lines, scriptError));
  EXPECT_FALSE(BoardFixture::Load(board, kBoard, fixture, boardError));
  EXPECT_EQ(scriptError, script + ": cannot open the script (4194305 bytes, more than 4194304)");
  EXPECT_NE(boardError.find(board + ": cannot open the board file (4194305 bytes"), std::string::npos) << boardError;
  // The script's first line is a valid tap, so an entry here would mean the file had been parsed.
  EXPECT_TRUE(lines.lines.empty());
}

}  // namespace
