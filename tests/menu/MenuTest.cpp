// The menu screen on the headless runtime: the loading panel, the panels and the back key, the
// menu music, the map's scroll position and its entries, the shop and the boosts it sells.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "board/Keo.h"
#include "layouts/Layouts.h"
#include "menu/BuyControll.h"
#include "menu/LevelControll.h"
#include "platform/core/Log.h"
#include "platform/services/AdvertSdk.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/ScrollView.h"
#include "platform/world/Camera.h"
#include "services/Admanager2.h"
#include "state/GameData.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"
#include "state/PlayerPrefsControll.h"
#include "tests/support/FileSizeLimit.h"
#include "platform/widgets/TextMetrics.h"
#include "tests/support/DrawCounter.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::Object;

// Drives the menu from outside: a test starts the Map screen on the headless runtime, taps named
// buttons or presses back, lets frames pass, and then reads what the widgets show next to the
// statics in GameData and the stored preferences. The helpers look objects up by name at the time
// of the call, so they still work after a screen load has replaced the objects. Completed levels,
// high scores, the best level and NextLevel are put in place before the screen starts. Timing is
// checked by looking shortly before and shortly after the expected moment. The suites with
// parameters derive from the same fixture and feed it the values at the edges of a rule.
class MenuTest : public GameFixture {
 protected:
  // Leaves GameData::FirstStart as it stands, which is what lets the loading panel appear.
  void StartMenu() {
    LoadGameContent();
    runtime->StartFirstScreen("Map");
  }
  // As after a round: no loading panel.
  void StartMenuAgain() {
    // Has to be cleared before the screen starts; afterwards the choice for or against the loading
    // panel is already made.
    GameData::FirstStart = false;
    StartMenu();
  }
  // A null result can mean that the object is hidden, not just that it does not exist; FindHidden
  // tells the two apart.
  Object* Find(const std::string& name) { return runtime->Find(name); }
  // Also among hidden objects.
  static Object* FindIn(Object& object, const std::string& name) {
    // The object itself comes before its children and the search goes depth first, so among equal
    // names the first in tree order wins.
    if (object.name == name) return &object;
    for (const auto& child : object.Children())
      if (Object* found = FindIn(*child, name)) return found;
    return nullptr;
  }
  // Needed to change a component before its panel opens, as the purchase test does with the price
  // of an item in the closed shop.
  Object* FindHidden(const std::string& name) {
    for (const auto& root : runtime->Roots())
      if (Object* found = FindIn(*root, name)) return found;
    return nullptr;
  }
  // False both for a missing object and for one whose parent is hidden, even if its own flag is
  // on.
  bool Shows(const std::string& name) {
    Object* object = Find(name);
    return object && object->ActiveInHierarchy();
  }
  // A tap on the named button in the next frame, where a player would tap it.
  void Tap(const std::string& name) { TapButton(name); }
  // Callers use the result without a null check, so the button has to be showing when they ask.
  platform::Button* ButtonOf(const std::string& name) {
    Object* object = Find(name);
    return object ? object->GetComponent<platform::Button>() : nullptr;
  }
  // Reads the label and not GameData::Gold, so a label that lags behind the balance is noticed.
  std::string Gold() { return Find("txtMyGold")->GetComponent<platform::Text>()->text; }
  // The notice that progress is not being saved, as the menu shows it; empty while hidden.
  std::string Notice() {
    // The card inside the notice decides, so finding SavingNotice alone does not count as a
    // message on screen.
    Object* notice = Find("SavingNotice");
    Object* card = notice ? notice->FindChild("Card") : nullptr;
    if (!card || !card->ActiveInHierarchy()) return "";
    return card->FindChild("Text")->GetComponent<platform::Text>()->text;
  }
  // The item must be showing, since the result of Find is used unchecked. An empty string means
  // that no message is up.
  std::string InfoOf(const std::string& item) {
    return Find(item)->GetComponent<BuyControll>()->info->text;
  }
  // 1 shows the first levels, 0 the far end of the map.
  float ScrollValue() {
    return Find("WorldMap")->FindChild("Scrollbar")->GetComponent<platform::Scrollbar>()->Value();
  }
  int Calls(const char* clip, const char* call) { return SoundCalls(clip, call); }
  // The level must be open to the player, as Level1 is without any saved progress. A failed ASSERT
  // leaves just this helper, so the calling test goes on even if the shop did not open.
  void OpenShopOn(const std::string& level) {
    RunFrames(1);
    Tap("Play");
    Tap(level);
    ASSERT_TRUE(Shows("Shop"));
  }
};

TEST_F(MenuTest, LoadingPanelShowsForThreeSecondsOnTheFirstLoadOnly) {
  StartMenu();
  // 2.95 s and then 3.05 s lie on either side of the three seconds, with room for the rounding to
  // whole frames.
  RunSeconds(2.95);
  EXPECT_TRUE(Shows("Loading"));
  EXPECT_FALSE(Shows("Menu"));
  RunSeconds(0.1);
  EXPECT_FALSE(Shows("Loading"));
  EXPECT_TRUE(Shows("Menu"));
  // The second load in the same run gets a single frame, too short for a panel to come and go
  // unseen.
  runtime->LoadScreen("Map");
  RunFrames(1);
  EXPECT_FALSE(Shows("Loading"));
  EXPECT_TRUE(Shows("Menu"));
}

struct ScrollCase {
  int best;
  float value;
  // GoogleTest finds this friend through the argument's type and prints the case with it when a
  // check fails.
  friend void PrintTo(const ScrollCase& c, std::ostream* out) { *out << "best " << c.best << " value " << c.value; }
};
class MapScroll : public MenuTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(MapScroll, NextLevelOpensTheMapScrolledByTheBestLevel) {
  // A best of 0 stands for a player with nothing saved, so the key is not written at all.
  if (GetParam().best > 0) PlayerPrefsControll::SetBest(GetParam().best);
  // The request holds for one opening: the screen takes it while starting and sets it back to
  // false.
  GameData::NextLevel = true;
  StartMenuAgain();
  EXPECT_TRUE(Shows("WorldMap"));
  EXPECT_FALSE(Shows("Menu"));
  EXPECT_FALSE(GameData::NextLevel);
  // The value lands 0.1 s in, and the map is laid out there in that same frame.
  auto* view = Find("WorldMap")->GetComponent<platform::ScrollView>();
  auto* content = Find("Content")->GetComponent<platform::Widget>();
  // The frame that brings the clock to 0.1 s still shows the old value 1; the jump is expected in
  // the single frame run after this loop.
  while (platform::Time::NowSeconds() < 0.1) {
    RunFrames(1);
    if (GetParam().best > 0) {
      EXPECT_FLOAT_EQ(ScrollValue(), 1.0f) << "at " << platform::Time::NowSeconds();
    }
  }
  RunFrames(1);
  EXPECT_FLOAT_EQ(ScrollValue(), GetParam().value);
  // The content moves against the bar: value 1 leaves it at 0, value 0.5 shifts it by minus half
  // the range, and value 0 by minus the whole range.
  EXPECT_FLOAT_EQ(content->y, -(1.0f - GetParam().value) * view->Range());
}

INSTANTIATE_TEST_SUITE_P(Best, MapScroll,
                         ::testing::Values(ScrollCase{0, 1.0f}, ScrollCase{25, 0.5f}, ScrollCase{50, 0.0f},
                                           ScrollCase{60, 0.0f}));

// A time of day and the clip that has to play then.
struct MusicCase {
  int hour, minute;
  const char* clip;
  friend void PrintTo(const MusicCase& c, std::ostream* out) { *out << c.hour << ":" << c.minute << " " << c.clip; }
};
class MenuMusic : public MenuTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MenuMusic, HalfASecondInTheMusicOfTheTimeOfDayStarts) {
  // Assigned into the existing object, because the runtime's Devices take the clock by address,
  // and before the menu starts, because the hour decides which clip is chosen.
  clock = platform::FixedClock(platform::kSixtiethOfASecond, {GetParam().hour, GetParam().minute, 0});
  layouts::AddServices(*runtime);
  StartMenu();
  // 0.45 s and then 0.55 s lie on either side of the half second.
  RunSeconds(0.45);
  EXPECT_EQ(Calls(GetParam().clip, "Play"), 0);
  RunSeconds(0.1);
  EXPECT_EQ(Calls(GetParam().clip, "Play"), 1);
  EXPECT_EQ(Calls(GetParam().clip, "Loop"), 1);
  // The sum over both clips shows that the other one did not start as well.
  EXPECT_EQ(Calls("MAINMENU_NIGHT", "Play") + Calls("MAINMENU_MORNING", "Play"), 1);
}

// Morning runs from 6:00 to 18:59 and night from 19:00 to 5:59. The cases are the last minute
// before and the first minute after each of the two switches.
INSTANTIATE_TEST_SUITE_P(Hours, MenuMusic,
                         ::testing::Values(MusicCase{5, 59, "MAINMENU_NIGHT"}, MusicCase{6, 0, "MAINMENU_MORNING"},
                                           MusicCase{18, 59, "MAINMENU_MORNING"}, MusicCase{19, 0, "MAINMENU_NIGHT"}));

TEST_F(MenuTest, BackClosesTheShopAndTheMapInOnePressAndTwoPressesQuit) {
  StartMenuAgain();
  OpenShopOn("Level1");
  // The shop lies over the map, yet one press has to take both away and not uncover the map first.
  PressBack();
  RunFrames(1);
  EXPECT_FALSE(Shows("Shop"));
  EXPECT_FALSE(Shows("WorldMap"));
  EXPECT_TRUE(Shows("Menu"));
  // On the bare menu the first press just asks; the quit itself needs a second press while the
  // question is up.
  PressBack();
  RunFrames(1);
  EXPECT_TRUE(Shows("Quit"));
  EXPECT_FALSE(runtime->QuitRequested());
  // Answering No starts the count again, which is why two more presses follow before the quit is
  // requested.
  Tap("No");
  EXPECT_FALSE(Shows("Quit"));
  PressBack();
  RunFrames(1);
  PressBack();
  RunFrames(1);
  EXPECT_TRUE(runtime->QuitRequested());
  // StartMenuAgain had set FirstStart to false; shutting down puts it back to true, so a new run
  // gets its loading panel again.
  runtime->Shutdown();
  EXPECT_TRUE(GameData::FirstStart);
}

// A back press in the shop's play wait closes the shop; the round still comes, so the cover
// stays, but its caption leaves the menu's buttons to be seen.
class DrawnMenuTest : public MenuTest {
 protected:
  // The order counts: display has to point at the counter before the base SetUp prepares the
  // runtime.
  void SetUp() override {
    display = &counter;  // the caption is placed as the frame is drawn
    MenuTest::SetUp();
  }
  DrawCounter counter;
};

TEST_F(DrawnMenuTest, TheLoadingCaptionCoversNoMenuButtonAfterABackPressInThePlayWait) {
  StartMenuAgain();
  OpenShopOn("Level1");
  // Starts the wait before the round, which brings up the cover panelGray; the back press must
  // fall inside that wait.
  Tap("ShopPlay");
  PressBack();
  RunFrames(2);
  ASSERT_TRUE(Shows("Menu"));
  ASSERT_TRUE(Shows("panelGray"));
  auto& caption = *Find("panelGray")->FindChild("Caption")->GetComponent<platform::Text>();
  platform::CanvasRect box = caption.CanvasBox();
  // The caption's box can be wider than its words, so the width of the drawn text is measured and
  // laid out half to each side of the box's middle.
  const float half = platform::TextWidthPixels(caption.text, caption.fontPixels, caption.bold) / 2;
  // In the order left, top, right, bottom.
  const float words[4] = {box.left + box.width / 2 - half, box.top, box.left + box.width / 2 + half,
                          box.top + box.height};
  // Walks the tree under Menu with a stack of its own. A hidden child is never pushed, so nothing
  // beneath it is tested either.
  std::vector<Object*> open = {Find("Menu")};
  while (!open.empty()) {
    Object* object = open.back();
    open.pop_back();
    for (const auto& child : object->Children())
      if (child->ActiveInHierarchy()) open.push_back(child.get());
    auto* button = object->GetComponent<platform::Button>();
    if (!button) continue;
    platform::CanvasRect b = button->CanvasBox();
    // The comparisons are strict, so a button that merely touches the edge of the words does not
    // count as covered.
    bool overlaps = words[0] < b.left + b.width && b.left < words[2] && words[1] < b.top + b.height && b.top < words[3];
    EXPECT_FALSE(overlaps) << object->name << " is under the caption";
  }
}

TEST_F(MenuTest, TheSoundButtonSwitchesTheSoundAndKeepsShowingWhichAcrossLoads) {
  layouts::AddServices(*runtime);
  StartMenuAgain();
  RunFrames(1);
  Tap("Sound");
  EXPECT_TRUE(GameData::Mute);
  EXPECT_EQ(Find("Sound")->GetComponent<platform::Image>()->sprite->name, "SoundOff");
  // Kept as a reference to the log, so the same name also shows the lines added by later taps,
  // which the check for Truesound relies on.
  const auto& lines = platform::Log::Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Falsesound"), lines.end());
  // Coming back from a round with the sound off, the toggle still says so.
  runtime->LoadScreen("Map");
  RunFrames(2);
  EXPECT_EQ(Find("Sound")->GetComponent<platform::Image>()->sprite->name, "SoundOff");
  // The next press gives the sound back, and the one after takes it away again.
  Tap("Sound");
  EXPECT_FALSE(GameData::Mute);
  EXPECT_EQ(Find("Sound")->GetComponent<platform::Image>()->sprite->name, "SoundOn");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Truesound"), lines.end());
  // A third press shows that the toggle still works in both directions on the screen that was
  // loaded again.
  Tap("Sound");
  EXPECT_TRUE(GameData::Mute);
}

TEST_F(MenuTest, FreeGoldGivesFiveGold) {
  layouts::AddServices(*runtime);
  StartMenuAgain();
  RunFrames(1);
  Tap("FreeGold");
  EXPECT_EQ(GameData::Gold, 5);
  const auto& lines = platform::Log::Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "gold for you"), lines.end());
}

TEST_F(MenuTest, PlayOpensTheMapWhereItWasLeft) {
  StartMenuAgain();
  RunFrames(1);
  Tap("Play");
  ASSERT_FLOAT_EQ(ScrollValue(), 1.0f) << "a first opening shows the first levels";
  platform::ScriptedInput::Event wheel;
  // Placed one frame ahead of the current one, so the frames run below still meet it.
  wheel.frame = Frame() + 1;
  wheel.kind = platform::ScriptedInput::Event::Kind::Wheel;
  wheel.wheelSteps = 6;
  input.Add(wheel);
  // A whole second gives the scrolling time to come to rest, so that the value read next is a
  // stable one to compare with.
  RunSeconds(1);
  float left = ScrollValue();
  ASSERT_LT(left, 0.99f) << "the wheel scrolled the map";
  PressBack();
  RunFrames(1);
  ASSERT_TRUE(Shows("Menu"));
  Tap("Play");
  EXPECT_TRUE(Shows("WorldMap"));
  // Closing the map hides it without resetting the bar, so the second opening must show exactly
  // the value noted before.
  EXPECT_FLOAT_EQ(ScrollValue(), left);
}

TEST_F(MenuTest, ALaterLoadOfTheMenuShowsTheBalanceTheSoundAndNoBannerInItsFirstPicture) {
  layouts::AddServices(*runtime);
  StartMenuAgain();
  RunFrames(2);
  // Written to the static here and to the store on the next line, so 37 is the right answer
  // whichever of them the menu reads.
  GameData::Gold = 37;
  PlayerPrefsControll::SaveGold(37);
  GameData::Mute = true;
  Admanager2::instance->ShowBanneAd();  // as the round shows it
  runtime->LoadScreen("Map");
  RunFrames(1);  // loaded at the end of this frame, and drawn before any of its per-frame steps
  EXPECT_EQ(Gold(), "37");
  EXPECT_EQ(Find("Sound")->GetComponent<platform::Image>()->sprite->name, "SoundOff");
  // The banner was raised just before the load, so the menu has to take it down while it starts
  // and cannot leave that to a later update.
  EXPECT_FALSE(platform::AdvertSdk::BannerShowing());
}

struct PurchaseCase {
  int32_t price;
  bool bought;
  friend void PrintTo(const PurchaseCase& c, std::ostream* out) { *out << "price " << c.price; }
};
class Purchase : public MenuTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchase, FiveGoldBuysWhatCostsFiveAndNoMore) {
  StartMenuAgain();  // a first run: 5 gold
  // The shop is still closed here, so the item is reached through FindHidden, and the price is in
  // place before the item is first shown.
  FindHidden("BuyX2")->GetComponent<BuyControll>()->price = GetParam().price;
  OpenShopOn("Level1");
  EXPECT_EQ(InfoOf("BuyX2"), "");
  Tap("BuyX2");
  EXPECT_EQ(GameData::X2, GetParam().bought);
  // With 5 gold a price of 5 leaves 0, while a refused price of 6 leaves the 5 untouched.
  int32_t left = GetParam().bought ? 5 - GetParam().price : 5;
  EXPECT_EQ(GameData::Gold, left);
  // Checked straight after the tap: a purchase writes the new balance to the store at once and not
  // when the screen closes.
  EXPECT_EQ(platform::Preferences::Store().GetInt("Gold"), left);
  // The label may follow the balance one frame later.
  RunFrames(1);
  EXPECT_EQ(Gold(), std::to_string(left));
  EXPECT_EQ(InfoOf("BuyX2"), GetParam().bought ? "" : BuyControll::kNotEnoughGold);
  // A bought item switches off so that it cannot be paid for twice; a refused one can still be
  // tapped.
  EXPECT_EQ(ButtonOf("BuyX2")->interactable, !GetParam().bought);
}

// The balance is 5, so 5 is the highest price that can be paid and 6 is one too many.
INSTANTIATE_TEST_SUITE_P(Prices, Purchase, ::testing::Values(PurchaseCase{5, true}, PurchaseCase{6, false}));

TEST_F(MenuTest, AStoredBalanceShowsAsStoredAndBuysOnlyWhatItPaysFor) {
  // A negative balance and the largest int32_t: both must be shown unchanged and neither replaced
  // nor clamped.
  for (int32_t stored : {-3, 2147483647}) {
    // Each pass gets cleared statics and a runtime of its own, so nothing from the first balance
    // reaches the second.
    GameStatics::Reset();
    runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, nullptr, &clock, &audio});
    // Marks the first run as done; otherwise the 5 gold of a first run would take the place of the
    // stored balance.
    platform::Preferences::Store().SetInt("THE_FIRST", 1);
    platform::Preferences::Store().SetInt("Gold", stored);
    StartMenuAgain();
    OpenShopOn("Level1");
    EXPECT_EQ(Gold(), std::to_string(stored));
    Tap("BuyTime10");
    // The short boost costs 2: -3 cannot pay it, and 2147483647 pays it and leaves 2147483645.
    bool pays = stored >= 2;
    EXPECT_EQ(GameData::TimePlus, pays ? 10 : 0) << stored;
    EXPECT_EQ(GameData::Gold, pays ? stored - 2 : stored);
    EXPECT_EQ(InfoOf("BuyTime10"), pays ? "" : BuyControll::kNotEnoughGold);
  }
}

TEST_F(MenuTest, APurchaseWhoseSaveFailsIsRefusedAndCostsNothing) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  fs::path dir = fs::temp_directory_path() / ("candy-shop-store-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const fs::path file = dir / "progress.sqlite";
  platform::Preferences::Reopen(file);
  StartMenuAgain();  // the first run's 5 gold, saved
  OpenShopOn("Level1");
  // Pins down the starting point: just the first run's save has reached the disk, so the log size
  // measured next belongs to that save.
  ASSERT_EQ(platform::Preferences::Store().DiskWrites(), 1);
  {
    // In this mode SQLite appends each commit to the -wal file. With the limit at the file's
    // present size the next save cannot grow it and fails as on a full disk. The limit ends with
    // the block.
    FileSizeLimit diskFull(fs::file_size(dir / "progress.sqlite-wal"));
    Tap("BuyTime10");
  }
  // The boost is granted only if the save succeeds, so neither the boost nor the price may have
  // taken effect.
  EXPECT_EQ(GameData::TimePlus, 0);
  EXPECT_EQ(GameData::Gold, 5);
  EXPECT_EQ(platform::Preferences::GetInt("Gold"), 5);
  EXPECT_EQ(InfoOf("BuyTime10"), "Cannot save (disk full): not bought");
  EXPECT_TRUE(ButtonOf("BuyTime10")->interactable);
  Tap("BuyX2");  // with room again, the store has stopped writing for this session
  EXPECT_FALSE(GameData::X2);
  EXPECT_EQ(InfoOf("BuyX2"), "Cannot save (disk full): not bought");
  RunFrames(1);
  EXPECT_EQ(Gold(), "5");
  EXPECT_EQ(Notice(), "Progress is not saved:\nthe disk is full") << "from the failed save on";
  // Reading the file afresh shows what is really on disk, not what the store held in memory.
  platform::Preferences::Reopen(file);
  EXPECT_EQ(platform::Preferences::GetInt("Gold"), 5);
  // Moves the store off the file before its folder is deleted.
  platform::Preferences::Reopen({});
  fs::remove_all(dir);
}

// A store that cannot save from the start: the menu says so and why, and the shop sells
// nothing that the next start would give back for free.
TEST_F(MenuTest, AStoreThatCannotSaveFromTheStartSaysWhyAndSellsNothing) {
  const fs::path dir = fs::temp_directory_path() / ("candy-shop-unsaved-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "owned");
  // A plain file where the path needs a folder.
  std::ofstream(dir / "a file") << "not a folder";
  // Declared outside the loop, so it holds its file open through every case.
  platform::PreferencesStore running;  // another copy of the game, playing on this folder
  running.Open(dir / "owned" / "progress.sqlite");
  // One way in which saving can fail, with the long wording for the menu's notice and the short
  // one for the shop's message.
  struct Case {
    const char* name;
    fs::path file;
    bool fullDisk;
    const char* notice;
    const char* refusal;
  };
  // Two of these in one name make 400 characters, more than the 255 that common file systems allow
  // for a single name. Three as nested folders are each a valid name, but together pass 600
  // characters, longer than SQLite accepts for a path.
  const std::string longName(200, 'x');
  const Case cases[] = {
      {"another copy", dir / "owned" / "progress.sqlite", false, "another copy is running", "another copy"},
      {"a full disk on the first start", dir / "full" / "progress.sqlite", true, "the disk is full", "disk full"},
      {"a data folder that is a file", dir / "a file" / "progress.sqlite", false, "its folder is a file",
       "not a folder"},
      {"a folder name too long", dir / (longName + longName) / "progress.sqlite", false, "its path is too long",
       "path too long"},
      {"a path longer than SQLite takes", dir / longName / longName / longName / "progress.sqlite", false,
       "its path is too long", "path too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameStatics::Reset();
    runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, nullptr, &clock, &audio});
    {
      std::optional<FileSizeLimit> diskFull;
      // A limit of 0 lets no file grow at all. It covers just the opening, so the store has to
      // remember the failure during the shopping below.
      if (c.fullDisk) diskFull.emplace(0);
      platform::Preferences::Reopen(c.file);
    }
    StartMenuAgain();
    RunFrames(1);
    EXPECT_EQ(Notice(), std::string("Progress is not saved:\n") + c.notice);
    OpenShopOn("Level1");
    Tap("BuyTime10");
    EXPECT_EQ(GameData::TimePlus, 0);
    // The first run's 5 gold can still be seen and read in this session although they were never
    // saved.
    EXPECT_EQ(GameData::Gold, 5);
    EXPECT_EQ(platform::Preferences::GetInt("Gold"), 5);
    EXPECT_EQ(InfoOf("BuyTime10"), std::string("Cannot save (") + c.refusal + "): not bought");
  }
  // Where saves reach the disk there is nothing to say, and the shop sells.
  GameStatics::Reset();
  runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, nullptr, &clock, &audio});
  // Nothing has created this folder, so opening the store has to make it.
  platform::Preferences::Reopen(dir / "good" / "progress.sqlite");
  StartMenuAgain();
  RunFrames(1);
  EXPECT_EQ(Notice(), "");
  OpenShopOn("Level1");
  Tap("BuyTime10");
  EXPECT_EQ(GameData::TimePlus, 10);
  EXPECT_EQ(InfoOf("BuyTime10"), "");
  platform::Preferences::Reopen({});
  fs::remove_all(dir);
}

TEST_F(MenuTest, TheMessageClearsTwoSecondsAfterTheFirstFailedTap) {
  StartMenuAgain();
  OpenShopOn("Level1");
  Tap("BuyTime25");
  // The two seconds are counted from this tap.
  double first = platform::Time::NowSeconds();
  RunSeconds(1);
  // A second failed tap about one second in must not start the time again, or the message would
  // stay until about three seconds.
  Tap("BuyTime25");
  while (platform::Time::NowSeconds() < first + 1.95) RunFrames(1);
  EXPECT_EQ(InfoOf("BuyTime25"), BuyControll::kNotEnoughGold);
  // Goes from about 1.95 s to 2.05 s after the first tap.
  RunSeconds(0.1);
  EXPECT_EQ(InfoOf("BuyTime25"), "");
}

TEST_F(MenuTest, TheMessageClearsAlsoWhenTheShopClosesBeforeItsTwoSeconds) {
  StartMenuAgain();
  OpenShopOn("Level1");
  Tap("BuyTime25");
  PressBack();
  // The time runs out while the shop is hidden. If the clearing depended on the shop being open,
  // the old message would greet the player at the next visit.
  RunSeconds(2.1);
  Tap("Play");
  Tap("Level1");
  ASSERT_TRUE(Shows("Shop"));
  EXPECT_EQ(InfoOf("BuyTime25"), "");
}

TEST_F(MenuTest, TheShopsLoadingCoverDimsTheGoldBarTooAndItsCaptionCrossesNoCard) {
  StartMenuAgain();
  OpenShopOn("Level1");
  Tap("ShopPlay");
  Object* cover = Find("panelGray");
  ASSERT_NE(cover, nullptr);
  const auto& roots = runtime->Roots();
  // Gives the index of the root that the object hangs under, found by climbing its parents, or the
  // number of roots if there is none. Later roots are drawn over earlier ones.
  auto drawnAt = [&roots](const Object* object) {
    for (size_t i = 0; i < roots.size(); ++i)
      for (const Object* o = object; o; o = o->Parent())
        if (o == roots[i].get()) return i;
    return roots.size();
  };
  // Strictly greater, so a cover under the same root as the gold bar would fail as well.
  EXPECT_GT(drawnAt(cover), drawnAt(Find("GoldBar"))) << "drawn over the gold bar";
  platform::CanvasRect caption = cover->FindChild("Caption")->GetComponent<platform::Text>()->CanvasBox();
  platform::CanvasRect card = Find("Card")->GetComponent<platform::Image>()->CanvasBox();
  // Canvas coordinates grow downwards, so top plus height is the card's lower edge.
  EXPECT_GE(caption.top, card.top + card.height) << "below the shop's card";
}

// The collect line's words and pictures, from the left edge of "Collect" (as wide as the font
// draws it) to the end of the last count's digits, centred on the card.
class CollectLine : public MenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(CollectLine, StandsCentredOnTheShopsCard) {
  platform::Preferences::Store().SetInt("THE_FIRST", 1);
  StartMenuAgain();
  layouts::SetMenuTestModel(true);
  RunFrames(1);
  // Chooses the level and opens the shop directly, so the line is tested without going through the
  // map.
  LevelTable::Choose(*LevelTable::Find(GetParam()));
  Object* shop = FindHidden("Shop");
  shop->SetActive(true);
  RunFrames(2);
  auto* collect = Find("Collect")->GetComponent<platform::Text>();
  constexpr float kDigit = 0.68f, kLetter = 0.55f;  // of the font's size, bold
  // The word stands at the right end of its box, so its left edge is found by going back seven
  // letters. At a font size of 20 that would be 7 * 0.55 * 20 = 77 pixels.
  float left = collect->CanvasBox().left + collect->CanvasBox().width - 7 * kLetter * collect->fontPixels;
  float right = 0;
  // Hidden kinds are skipped and a later one overwrites the value, so right ends up at the last
  // count that shows.
  for (const char* kind : {"GoalKind0", "GoalKind1"}) {
    Object* shown = Find(kind);
    if (!shown || !shown->ActiveInHierarchy()) continue;
    auto* count = shown->FindChild("Count")->GetComponent<platform::Text>();
    right = count->CanvasBox().left + static_cast<float>(count->text.size()) * kDigit * count->fontPixels;
  }
  // Still 0 if no kind showed, in which case the middle computed below would mean nothing.
  ASSERT_GT(right, 0);
  // 240 is the middle of the card; the 4 pixels allow for the estimated letter widths.
  EXPECT_NEAR((left + right) / 2, 240, 4) << "level " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Kinds, CollectLine, ::testing::Values(1, 2));

TEST_F(MenuTest, ATimeBoostSwitchesEveryTimeItemOffWithinAFrameAndStaysBought) {
  StartMenuAgain();
  OpenShopOn("Level1");
  Tap("BuyTime10");
  EXPECT_EQ(GameData::TimePlus, 10);
  // The tapped item's neighbours notice the purchase in their next update, hence the frame.
  RunFrames(1);
  EXPECT_FALSE(ButtonOf("BuyTime25")->interactable);
  EXPECT_TRUE(ButtonOf("BuyX2")->interactable);
  // Another level's shop, later: still bought.
  PressBack();
  RunFrames(1);
  runtime->LoadScreen("Map");
  RunFrames(1);
  OpenShopOn("Level1");
  // The load has built new buttons, so their off state must come from the purchase kept in
  // GameData and not from the old objects.
  EXPECT_FALSE(ButtonOf("BuyTime10")->interactable);
  EXPECT_FALSE(ButtonOf("BuyTime25")->interactable);
  EXPECT_TRUE(ButtonOf("BuyX2")->interactable);
}

TEST_F(MenuTest, BoostsBoughtReachTheRoundAndAreUsedThere) {
  layouts::AddServices(*runtime);
  StartMenuAgain();
  OpenShopOn("Level1");
  // The doubler costs 3 and the short boost 2, which uses up the first run's 5 gold exactly.
  Tap("BuyX2");
  Tap("BuyTime10");
  Tap("ShopPlay");
  EXPECT_TRUE(Shows("panelGray"));
  // The map is still up at 1.35 s, the music has been stopped by 1.45 s, and two frames later the
  // round's screen has taken over.
  RunSeconds(1.35);
  EXPECT_EQ(runtime->ScreenName(), "Map");
  RunSeconds(0.1);
  EXPECT_GE(Calls("MAINMENU_MORNING", "Stop"), 2) << "once before the menu music, once before the round";
  RunFrames(2);
  EXPECT_EQ(runtime->ScreenName(), "MainGame");
  EXPECT_EQ(GameData::BaseScore, 20);
  EXPECT_EQ(GameData::TimePlay, LevelTable::Find(1)->TimePlay + 10);
  // Starting the round uses both boosts up, so the round after it does not get them again.
  EXPECT_FALSE(GameData::X2);
  EXPECT_EQ(GameData::TimePlus, 0);
}

TEST_F(MenuTest, ATimeBoostOnTheLongestRoundTimeSaturatesInsteadOfOverflowing) {
  layouts::AddServices(*runtime);
  StartMenuAgain();
  // Changes the settings held by the entry itself, before the tap that chooses the level. Ten
  // seconds more than this maximum do not fit in an int32_t, so the sum has to stop at 2147483647.
  FindHidden("Level1")->GetComponent<LevelControll>()->settings.TimePlay = std::numeric_limits<int32_t>::max();
  OpenShopOn("Level1");
  Tap("BuyTime10");
  Tap("ShopPlay");
  RunSeconds(1.5);
  ASSERT_EQ(runtime->ScreenName(), "MainGame");
  EXPECT_EQ(GameData::TimePlay, std::numeric_limits<int32_t>::max());
  // A sum that wrapped round would be negative and end the round at once, so a few seconds of play
  // show that the time is usable.
  RunSeconds(3);
  EXPECT_FALSE(GameControll::isGameOver) << "a long round, not one over at once";
}

TEST_F(MenuTest, LevelNIsOpenExactlyWhenLevelNMinusOneWasCompleted) {
  PlayerPrefsControll::SaveLevel(3);
  PlayerPrefsControll::SaveLevel(7);
  StartMenuAgain();
  RunFrames(1);
  Tap("Play");
  for (int level : {1, 2, 3, 4, 5, 8, 9}) {
    // Brings the entry into view first, since the lookup that follows uses its result unchecked.
    platform::ScrollView::Reveal("Level" + std::to_string(level));
    // Level 1 needs nothing before it, 4 follows the completed 3 and 8 the completed 7. Level 3
    // stays locked although it was completed itself, because 2 was not.
    bool open = level == 1 || level == 4 || level == 8;
    EXPECT_EQ(ButtonOf("Level" + std::to_string(level))->interactable, open) << level;
  }
  EXPECT_EQ(Find("Level4")->GetComponent<platform::Image>()->sprite->name, "EntryOpen");
  EXPECT_EQ(Find("Level3")->GetComponent<platform::Image>()->sprite->name, "EntryLocked");
}

TEST_F(MenuTest, UnlockAllOpensEveryLevel) {
  // Switched on before the menu starts, so that the entries already come up unlocked.
  layouts::SetMenuTestModel(true);
  StartMenuAgain();
  RunFrames(1);
  Tap("Play");
  EXPECT_TRUE(GameData::TestGame);
  Tap("Level50");
  EXPECT_TRUE(Shows("Shop"));
  EXPECT_EQ(GameData::Level, 50);
}

TEST_F(MenuTest, AnEntrysFirstCountHasRoomForThreeDigitsBeforeTheSecondKind) {
  StartMenuAgain();
  RunFrames(1);
  Tap("Play");
  // FindHidden also reaches an entry that is not showing, so the map need not be scrolled to level
  // 14.
  Object* card = FindHidden("Level14")->FindChild("Mission");
  auto box = [card](const char* name) { return card->FindChild(name)->GetComponent<platform::Image>()->CanvasBox(); };
  auto* count = card->FindChild("keo1")->FindChild("Count")->GetComponent<platform::Text>();
  platform::CanvasRect first = count->CanvasBox(), second = box("keo2");
  platform::CanvasRect frame = card->GetComponent<platform::Image>()->CanvasBox();
  // A bold digit of the game's font is about 0.7 of its size wide.
  EXPECT_GE(first.width, 3 * 0.7f * count->fontPixels);
  // The room is judged by the boxes and not by the count now shown: three digits take 3 * 0.7 =
  // 2.1 times the font size.
  EXPECT_LE(first.left + first.width, second.left) << "the count ends before the second kind's icon";
  platform::Text* secondCount = card->FindChild("keo2")->FindChild("Count")->GetComponent<platform::Text>();
  platform::CanvasRect last = secondCount->CanvasBox();
  EXPECT_GE(last.width, 3 * 0.7f * secondCount->fontPixels);
  EXPECT_LE(last.left + last.width, frame.left + frame.width) << "the second count stays on the card";
}

TEST_F(MenuTest, EntriesShowTheirMissionAndTheirHighScore) {
  PlayerPrefsControll::SaveHigh(2, 1234);
  StartMenuAgain();
  RunFrames(1);
  Tap("Play");
  RunFrames(1);
  const LevelSettings* score = LevelTable::Find(3);
  // Guards the premise: if the table made level 3 another kind of mission, the target line below
  // would prove nothing.
  ASSERT_EQ(score->MissionType, MISSIONTYPE::SCORE);
  Object* target = Find("Level3")->FindChild("Mission")->FindChild("txtTarget");
  EXPECT_EQ(target->GetComponent<platform::Text>()->text, "Target:\n" + std::to_string(score->TargetScore));
  EXPECT_EQ(Find("Level2")->FindChild("Mission")->FindChild("High")->GetComponent<platform::Text>()->text, "1234");
  // A level without a saved score shows a dash and not 0.
  EXPECT_EQ(Find("Level1")->FindChild("Mission")->FindChild("High")->GetComponent<platform::Text>()->text, "-");
  Object* kind = Find("Level1")->FindChild("Mission")->FindChild("keo0");
  EXPECT_TRUE(kind->ActiveSelf());
  // The slots count from 0, and level 1 collects one kind, so the second slot is switched off.
  EXPECT_FALSE(Find("Level1")->FindChild("Mission")->FindChild("keo1")->ActiveSelf());
}

TEST_F(MenuTest, AOneKindLevelLeavesTheSecondKindOfAnEarlierTwoKindLevel) {
  layouts::SetMenuTestModel(true);
  StartMenuAgain();
  RunFrames(1);
  Tap("Play");
  const LevelSettings* twoKinds = nullptr;
  // Takes the first level that collects exactly two kinds. Collection is null for levels that
  // collect nothing, so it is tested before its size.
  for (const LevelSettings& level : LevelTable::Levels())
    if (!twoKinds && level.Collection && level.Collection->size() == 2) twoKinds = &level;
  ASSERT_NE(twoKinds, nullptr);
  std::string name = "Level" + std::to_string(twoKinds->Level);
  platform::ScrollView::Reveal(name);
  // Calls the handler directly, so a shop opened by one click cannot lie in the way of the next.
  Find(name)->GetComponent<LevelControll>()->OnClick();
  EXPECT_EQ(GameData::Keo1->name, KindName((*twoKinds->Collection)[0].KeoCollection));
  EXPECT_EQ(GameData::Keo2->name, KindName((*twoKinds->Collection)[1].KeoCollection));
  const platform::SpriteAsset* second = GameData::Keo2;
  platform::ScrollView::Reveal("Level3");  // a score level changes neither
  Find("Level3")->GetComponent<LevelControll>()->OnClick();
  EXPECT_EQ(GameData::Keo2, second);
  platform::ScrollView::Reveal("Level1");
  Find("Level1")->GetComponent<LevelControll>()->OnClick();
  EXPECT_EQ(GameData::Keo1->name, KindName((*LevelTable::Find(1)->Collection)[0].KeoCollection));
  // Keo2 keeps its earlier kind, so it does not tell by itself whether the present level has a
  // second one; the size of KeoCollection does.
  EXPECT_EQ(GameData::Keo2, second);
  EXPECT_EQ(GameData::KeoCollection, LevelTable::Find(1)->Collection);  // shared, not copied
}

TEST_F(MenuTest, TheScrollHintIsGreyOnlyAtTheVeryEnd) {
  StartMenuAgain();
  RunFrames(1);
  Tap("Play");
  auto* bar = Find("WorldMap")->FindChild("Scrollbar")->GetComponent<platform::Scrollbar>();
  auto* hint = Find("ScrollHint")->GetComponent<platform::Image>();
  // 0.001 is close enough to look like the end but must stay white; just exactly 0 turns the hint
  // grey.
  for (float value : {1.0f, 0.001f, 0.0f}) {
    bar->SetValue(value);
    RunFrames(1);
    EXPECT_EQ(hint->color.r, value == 0 ? 0.5f : 1.0f) << value;
  }
}

TEST_F(MenuTest, TheRoundsCameraAndTrayCentreOnTheBoardAndTheMenusOnTheOrigin) {
  GameData::X2 = false;
  LoadGameContent();
  // Starts the round without the menu; the loop after it waits until the round's controller
  // exists.
  layouts::StartRound(*runtime, *LevelTable::Find(1));
  while (!GameControll::Current()) RunFrames(1);
  float middle = Keo::CellPosition(4, 3).x;
  EXPECT_NEAR(platform::Camera::Main().center.x, middle, 0.002f);
  EXPECT_NEAR(runtime->Find("Background")->WorldPosition().x, middle, 0.002f);
  // The round has moved the main camera, so the menu must bring it back to exactly 0 or it would
  // be drawn off centre.
  runtime->LoadScreen("Map");
  RunFrames(1);
  EXPECT_EQ(platform::Camera::Main().center.x, 0);
}

}  // namespace
