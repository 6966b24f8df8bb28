// The diagnostic reader: the number list's separator rules as a table, the start step on the
// resource "New", and the key-code table reached by a message sent by name.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "misc/ReadTXT.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/TextResource.h"
#include "state/GameStatics.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Matrix = ReadTXT::Matrix;

struct ListCase {
  const char* name;
  std::string text;
  Matrix list;
  Lines log;
};

class NumberListTest : public ::testing::TestWithParam<ListCase> {
 protected:
  void SetUp() override { GameStatics::Reset(); }
  void TearDown() override { GameStatics::Reset(); }
};

TEST_P(NumberListTest, StoresAndLogsTheNumbersInCellOrder) {
  ReadTXT reader;
  reader.ReadNumbers(GetParam().text);
  EXPECT_EQ(reader.List(), GetParam().list);
  EXPECT_EQ(platform::Log::Lines(), GetParam().log);
}

const std::string kBadNumber = "error: ReadTXT: \"x\" is not a whole number; the list stops here";

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberListTest,
    ::testing::Values(
        ListCase{"SevenInBracketedRows", "[1 2 3]\n[4 5 6]\n[7]\n", {{{1, 2, 3}, {4, 5, 6}, {7, 0, 0}}},
                 {"1", "2", "3", "4", "5", "6", "7"}},
        ListCase{"TrailingNumberIsDropped", "1 2 3", {{{1, 2, 0}}}, {"1", "2"}},
        ListCase{"EmptyText", "", {}, {}},
        ListCase{"SeparatorRunsMakeNoEmptyNumber", "[[1  2\n\n]][3 ]", {{{1, 2, 3}}}, {"1", "2", "3"}},
        ListCase{"SignsAndCarriageReturns", "+5\r\n-6\r\n\t7 \n", {{{5, -6, 7}}}, {"5", "-6", "7"}},
        ListCase{"CrlfLinesOfBracketedRows", "[1 2 3]\r\n[4 5 6]\r\n[7]\r\n", {{{1, 2, 3}, {4, 5, 6}, {7, 0, 0}}},
                 {"1", "2", "3", "4", "5", "6", "7"}},
        ListCase{"BadNumberStopsWithEarlierCellsKept", "1 2 x 4 ", {{{1, 2, 0}}}, {"1", "2", kBadNumber}},
        ListCase{"OutOfRangeStops", "9 2147483648 4 ", {{{9, 0, 0}}},
                 {"9", "error: ReadTXT: \"2147483648\" is not a whole number; the list stops here"}},
        ListCase{"CommaIsNotASeparator", "1,2 3 ", {},
                 {"error: ReadTXT: \"1,2\" is not a whole number; the list stops here"}},
        ListCase{"MoreThanNineAreIgnoredOnce", "1 2 3 4 5 6 7 8 9 10 11 ", {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ReadTXT: the list is full, 2 more numbers were ignored"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The component on an object, reading resources from a folder of the test's own.
class ReadTXTResourcesTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    folder = fs::temp_directory_path() / ("candy-readtxt-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    platform::Assets::SetFolder(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    GameFixture::TearDown();
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
  ReadTXT& Reader() { return runtime->CreateObject("Diagnostics").AddComponent<ReadTXT>(); }

  fs::path folder;
};

TEST_F(ReadTXTResourcesTest, StartStepReadsTheResourceNewOrLogsThatItIsMissing) {
  ReadTXT& missing = Reader();
  RunFrames(1);
  EXPECT_EQ(missing.List(), Matrix{});
  EXPECT_EQ(platform::Log::Lines(), Lines{"error: ReadTXT: no text resource \"New\""});

  platform::Log::Clear();
  Write("New.txt", "[4 5]\n");
  ReadTXT& reader = Reader();
  RunFrames(1);
  EXPECT_EQ(reader.List(), (Matrix{{{4, 5, 0}}}));
  EXPECT_EQ(platform::Log::Lines(), (Lines{"4", "5"}));
}

TEST_F(ReadTXTResourcesTest, LoadXMLDataSentByNameLogsEveryCodeNameInDocumentOrder) {
  Write("keyCode.xml",
        "<?xml version=\"1.0\"?>\n<KEY_CODE><Code name=\"Escape\"/><Other name=\"no\"/><Code name=\"Space\"/>"
        "<Code value=\"1\"/><Group><Code name=\"deeper\"/></Group></KEY_CODE>");
  Reader();
  RunFrames(1);
  platform::Log::Clear();
  EXPECT_TRUE(runtime->SendMessage("Diagnostics", "LoadXMLData"));
  EXPECT_EQ(platform::Log::Lines(), (Lines{"Escape", "Space", ""}));

  platform::Log::Clear();
  EXPECT_FALSE(runtime->SendMessage("Diagnostics", "LoadXmlData"));
  EXPECT_FALSE(runtime->SendMessage("Nobody", "LoadXMLData"));
  EXPECT_EQ(platform::Log::Lines(), (Lines{"message: nothing on Diagnostics has the method LoadXmlData",
                                           "message: no active object named Nobody"}));
}

TEST_F(ReadTXTResourcesTest, MalformedOrMissingKeyCodeLogsOneErrorAndNothingElse) {
  Reader();
  RunFrames(1);
  for (const char* text : {"", "<KEY_CODE><Code name=\"Escape\"/>", "<KEY_CODE><Code name=\"a\"></KEY_CODE>"}) {
    platform::Log::Clear();
    if (*text) Write("keyCode.xml", text);
    runtime->SendMessage("Diagnostics", "LoadXMLData");
    ASSERT_EQ(platform::Log::Lines().size(), 1u) << text;
    EXPECT_EQ(platform::Log::Lines()[0].rfind("error: ReadTXT: ", 0), 0u) << platform::Log::Lines()[0];
  }
}

TEST_F(ReadTXTResourcesTest, ResourcesBeyondFourMegabytesAreRefusedUnreadInOneLineNamingTheFile) {
  // Sparse files: their size is all the reader may look at before refusing them.
  for (const char* name : {"New.txt", "keyCode.xml"}) {
    std::ofstream(folder / name) << "[1 2]";
    fs::resize_file(folder / name, platform::TextResource::kMaxBytes + 1);
  }
  ReadTXT& reader = Reader();
  RunFrames(1);
  runtime->SendMessage("Diagnostics", "LoadXMLData");
  EXPECT_EQ(reader.List(), Matrix{});
  const std::string beyond = " holds 4194305 bytes, more than the 4194304 a text resource may";
  EXPECT_EQ(platform::Log::Lines(), (Lines{"error: ReadTXT: " + (folder / "New.txt").string() + beyond,
                                           "error: ReadTXT: " + (folder / "keyCode.xml").string() + beyond}));
}

}  // namespace
