// Kind lookups and the candy template draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "board/GameControll.h"
#include "screens/MainGame.h"
#include "state/GameData.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// The lookup goes by exact spelling and has an answer for each name it is given here: "dau" and
// the empty name come back as DUA, the same as a real "Dua". A caller therefore cannot tell a
// misspelt name from that kind by the result.
TEST(GameData, KindNamesMapExactlyAndEverythingElseIsDua) {
  struct Case {
    const char* name;
    KEOCOLLECTION kind;
  } cases[] = {{"Dau", KEOCOLLECTION::DAU}, {"Hanh", KEOCOLLECTION::HANH}, {"Ngo", KEOCOLLECTION::NGO},
               {"Tao", KEOCOLLECTION::TAO}, {"Ot", KEOCOLLECTION::OT},     {"Dua", KEOCOLLECTION::DUA},
               {"dau", KEOCOLLECTION::DUA}, {"", KEOCOLLECTION::DUA}};
  for (const Case& c : cases) EXPECT_EQ(GameData::getKeoCollection(c.name), c.kind) << '"' << c.name << '"';
}

class GameDataWithContent : public GameFixture {
 protected:
  // What a played round leaves behind in the statics.
  void StartRoundState() {
    GameData::AllLoadData();
    // Find gives null for a level the table lacks, and the result is dereferenced at once, so
    // LoadGameContent has to run before this helper.
    LevelTable::Choose(*LevelTable::Find(3));
    GameData::FirstStart = false;
    // From here on the values differ from those checked after the reset (1 against 0.38, 420
    // against 0, 9 against 0), so a reset that missed one of them would show.
    GameData::KeoScale = {1, 1, 1};
    GameData::Score = 420;
    GameData::MaxRow = 9;
    GameControll::isGameOver = true;
    GameControll::BankForTests(30);
    MainGame::isrestart = true;
  }
};

TEST_F(GameDataWithContent, ExplosionsShareColoursAndUnknownNamesAreRed) {
  LoadGameContent();
  auto path = [](const char* type) { return GameData::loadEF(type)->path; };
  EXPECT_EQ(path("Dua"), "EF/explosionGreen");
  EXPECT_EQ(path("Ot"), "EF/explosionGreen");
  EXPECT_EQ(path("Hanh"), "EF/explosionYellow");
  EXPECT_EQ(path("Ngo"), "EF/explosionYellow");
  EXPECT_EQ(path("Dau"), "EF/explosionPink");
  EXPECT_EQ(path("Tao"), "EF/explosionRed");
  // An empty name gets Tao's red here, while getKeoCollection turns it into DUA, whose explosion
  // is green. The two fallbacks differ, so routing loadEF through the kind lookup would break this
  // line.
  EXPECT_EQ(path(""), "EF/explosionRed");
}

TEST_F(GameDataWithContent, StartsFromTheDeclaredResetPointAndPieceScale) {
  EXPECT_EQ(GameData::vecReset, (platform::Vec3{0, 0, 0}));
  EXPECT_EQ(GameData::KeoScale, (platform::Vec3{0.38f, 0.38f, 0.38f}));
}

TEST_F(GameDataWithContent, ASingleCandyTemplateIsEveryDraw) {
  // Registered before AllLoadData, and without LoadGameContent, so that Tao is the one candy the
  // draw can find, whatever the random source gives.
  platform::Templates::Register("Prefabs/KEO/Tao", [](platform::Object&) {});
  GameData::AllLoadData();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(GameData::getBean()->name, "Tao");
  EXPECT_EQ(GameData::Name, "Tao");
}

}  // namespace

namespace {

// A run leaves the shared state far from where it started; a reset brings back the values the
// statics were declared with, not zeroes.
TEST_F(GameDataWithContent, AResetBringsBackTheStartOfARun) {
  LoadGameContent();
  StartRoundState();
  GameStatics::Reset();
  EXPECT_TRUE(GameData::FirstStart);
  EXPECT_EQ(GameData::KeoScale.x, 0.38f);
  EXPECT_EQ(GameData::Score, 0);
  EXPECT_EQ(GameData::MaxRow, 0);
  EXPECT_FALSE(GameData::KeoCollection);
  // Without templates getBean gives null instead of a piece, so a draw after a reset needs the
  // templates registered and AllLoadData run again.
  EXPECT_EQ(GameData::getBean(), nullptr) << "the candy templates are forgotten";
  EXPECT_FALSE(GameControll::isGameOver);
  EXPECT_EQ(GameControll::PendingScore(), 0);
  EXPECT_FALSE(MainGame::isrestart);
  EXPECT_EQ(LevelTable::Find(1), nullptr) << "the level table is read again by the next run";
}

// A static of the game declared without GAME_STATIC would keep its value from one test to the
// next: every folder of the game is read for one.
bool MutableStatic(const std::string& line) {
  // Anchored at the start of the line, so "static" further along does not count. What follows the
  // match, without "inline", is the declaration judged below.
  static const std::regex start(R"(^\s*static\s+(inline\s+)?)");
  // The first alternative takes constexpr and plain const values; the second takes const pointers.
  // In "const platform::SpriteAsset* Keo1" the star stops the first and no const follows it, so
  // the pointer counts as mutable.
  static const std::regex constant(R"(^(constexpr|const\s+[\w:<>]+\s+\w+)|\*\s*const\s+\w+)");
  std::smatch found;
  if (!std::regex_search(line, found, start)) return false;
  std::string declaration = found.suffix().str();
  // The initialiser is cut off before the search for a parenthesis, so a call such as "= Make()"
  // does not turn a variable into a function.
  declaration = declaration.substr(0, declaration.find_first_of("={;"));
  bool function = declaration.find('(') != std::string::npos;
  return !function && !std::regex_search(declaration, constant);
}

TEST(GameStatics, EveryMutableStaticOfTheGameIsDeclaredWithItsReset) {
  // The detector is tried on known lines first, since an empty list of offenders below means
  // nothing if it recognises no static.
  EXPECT_TRUE(MutableStatic("  static inline int32_t Gold = 0;"));
  EXPECT_TRUE(MutableStatic("  static inline const platform::SpriteAsset* Keo1 = nullptr;"));
  EXPECT_TRUE(MutableStatic("  static std::vector<int> seen;"));
  EXPECT_FALSE(MutableStatic("  static const char* const names[] = {"));
  EXPECT_FALSE(MutableStatic("  static inline const std::string GOLD = \"Gold\";"));
  EXPECT_FALSE(MutableStatic("  static constexpr float Spacing = 0.085f;"));
  EXPECT_FALSE(MutableStatic("  static void Reset();"));
  const fs::path root = CANDY_SOURCE_DIR;
  std::vector<std::string> offenders;
  // The folders are listed by hand: a new folder of game code is covered once its name is added.
  // The iterator throws when a listed folder does not exist.
  for (const char* folder : {"state", "board", "screens", "menu", "audio", "services", "misc", "layouts"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || entry.path().filename() == "GameStatics.h") continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number)
        if (MutableStatic(line))
          offenders.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  // The offenders are gathered into one message, so a single run shows each place to change.
  std::string report;
  for (const std::string& offender : offenders) report += offender + "\n";
  EXPECT_TRUE(offenders.empty()) << "declare these with GAME_STATIC:\n" << report;
}

}  // namespace
