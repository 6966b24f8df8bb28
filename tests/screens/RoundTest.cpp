// A whole round on the headless runtime: the intro, the clock, pause, the end of the round with
// its advert, the result panel and its buttons.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "audio/SoundController.h"
#include "board/BoardRules.h"
#include "board/GameControll.h"
#include "board/Keo.h"
#include "layouts/Layouts.h"
#include "platform/core/Log.h"
#include "platform/store/Preferences.h"
#include "platform/world/BoxCollider.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"
#include "screens/MainGame.h"
#include "screens/PanelGameOver.h"
#include "services/Admanager2.h"
#include "state/GameData.h"
#include "state/LevelTable.h"
#include "tests/support/GameFixture.h"

namespace {

// Plays rounds frame by frame under a fixed clock and checks what is seen, heard, logged and
// saved. StartRound only sets a round up, so a test then runs frames: the controller appears when
// the countdown ends, isGameOver turns true at the time-out, and the result panel judges about a
// second later. In that gap tests write scores and counts into GameData, because the panel judges
// by what it finds there. Much of the state is static and outlives a screen, so boosts and the
// replay flag go in before StartRound. The helpers look up the controller and panel anew on each
// call, which keeps them usable after a reload.
class RoundTest : public GameFixture {
 protected:
  // Works on a copy of the level's settings, so a shortened time never reaches the level table. A
  // timePlay of 0 keeps the level's own time. No frame runs in here, which lets a test look at the
  // state before the first one.
  void StartRound(int level, int timePlay = 0, bool banner = true) {
    LoadGameContent();
    LevelSettings settings = *LevelTable::Find(level);
    if (timePlay > 0) settings.TimePlay = timePlay;
    layouts::StartRound(*runtime, settings);
    Admanager2::instance->IsbannerAd = banner;  // read at the round's first frame
    audio.TakeNew();  // only the round's sounds count
  }
  // Null until the countdown has handed over the board, so tests wait on it to know that play has
  // begun.
  GameControll* Controller() { return GameControll::Current(); }
  bool Logged(const std::string& line) { return TimesLogged(line) > 0; }
  // Compares whole lines and counts over the log so far, not since the last call. A test that
  // wants the lines of one round must subtract the earlier count.
  int TimesLogged(const std::string& line) {
    const auto& lines = platform::Log::Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  int Played(const char* clip, const char* call = "Play") { return SoundCalls(clip, call); }
  // Null while there is no controller or its panel reference is empty. Helpers that dereference
  // the result need a round whose board is up.
  PanelGameOver* ResultPanel() {
    platform::Object* panel = Controller() ? Controller()->PanelGameOver.Get() : nullptr;
    return panel ? panel->GetComponent<PanelGameOver>() : nullptr;
  }
  // Empty without a panel, and also until the panel has first judged the round. Tests therefore
  // wait for a non-empty message to stop on the very frame of the decision.
  std::string ResultMessage() { return ResultPanel() ? ResultPanel()->Message() : ""; }
  // An empty reference counts as not shown, and so does an active object under an inactive parent.
  static bool Shown(const platform::ObjectRef& object) { return object && object->ActiveInHierarchy(); }
  // The assertion returns from this helper only, not from the test that called it: after a missing
  // button the test is marked failed but still runs on.
  void Click(const std::string& name) {
    platform::Object* object = runtime->Find(name);
    ASSERT_NE(object, nullptr) << name;
    object->GetComponent<platform::Button>()->Click();
  }

  // The result panel's shown buttons, as boxes on the canvas.
  std::vector<platform::CanvasRect> ShownResultButtons() {
    std::vector<platform::CanvasRect> boxes;
    PanelGameOver* panel = ResultPanel();
    for (const platform::ObjectRef& button : {panel->ReplayWenWin, panel->ReplayWenFailed, panel->Next, panel->Cancel})
      if (Shown(button)) boxes.push_back(button->GetComponent<platform::Button>()->CanvasBox());
    return boxes;
  }
  // Buttons share a row only if their top edges are exactly equal, so two buttons laid out a
  // fraction of a pixel apart count as two rows.
  size_t ShownButtonRows() {
    std::set<float> tops;
    for (const auto& box : ShownResultButtons()) tops.insert(box.top);
    return tops.size();
  }
  // Each row of shown buttons spans an equal width either side of the screen's middle.
  bool ButtonRowsCentred() {
    std::map<float, std::pair<float, float>> rows;  // top -> leftmost, rightmost edge
    for (const auto& box : ShownResultButtons()) {
      // The first button of a row sets both edges. For later ones try_emplace leaves the entry
      // alone, and the min and max below widen it.
      auto [row, fresh] = rows.try_emplace(box.top, box.left, box.left + box.width);
      row->second.first = std::min(row->second.first, box.left);
      row->second.second = std::max(row->second.second, box.left + box.width);
    }
    // A row is centred when its left margin equals its right one, that is when left edge plus
    // right edge equals the canvas width: on a canvas 400 wide, a row from 100 to 300 sums to 400.
    // The tolerance of 1 on the sum allows half a pixel of shift.
    for (const auto& [top, span] : rows)
      if (std::fabs(span.first + span.second - static_cast<float>(platform::kCanvasWidth)) > 1.0f) return false;
    // With no button shown there is nothing to centre, and that must not pass as balanced.
    return !rows.empty();
  }

  // No two shown buttons overlap, and each stands inside the background's frame.
  bool ButtonsApartInsideTheFrame() {
    platform::CanvasRect frame = ResultPanel()->BG_GameOver->GetComponent<platform::Image>()->CanvasBox();
    constexpr float kFrameEdge = 20;  // the drawn border of the panel's picture
    auto boxes = ShownResultButtons();
    for (size_t i = 0; i < boxes.size(); ++i) {
      const auto& a = boxes[i];
      if (a.left < frame.left + kFrameEdge || a.top < frame.top + kFrameEdge ||
          a.left + a.width > frame.left + frame.width - kFrameEdge ||
          a.top + a.height > frame.top + frame.height - kFrameEdge)
        return false;
      // Starting at i + 1 compares each pair once and never a button with itself.
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const auto& b = boxes[j];
        // Boxes overlap when they cross on both axes. The comparisons are strict, so touching
        // edges are allowed: a box from 0 to 100 and one from 100 to 200 stand apart. With no
        // boxes the method returns true, so callers also check how many buttons or rows are shown.
        if (a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
            b.top < a.top + a.height)
          return false;
      }
    }
    return true;
  }

  // Lets a test replay without knowing how the round was judged: the winning button if the runtime
  // finds it, otherwise the failed one.
  void ClickReplay() {
    Click(runtime->Find("ReplayWenWin") ? "ReplayWenWin" : "ReplayWenFailed");
  }

};

TEST_F(RoundTest, IntroWaitsThenCountsThreeTwoOneAndHandsOverTheBoard) {
  StartRound(1);
  platform::Object* veil = runtime->Find("panelGray");
  ASSERT_NE(veil, nullptr);
  int veilGone = RunUntil([&] { return !veil->ActiveSelf(); });
  // 1.45 s at 60 frames a second is 87 frames, and the first frame, at time 0, makes it 88.
  EXPECT_EQ(veilGone, 88);  // 1.45 s after the first frame (time 0)
  EXPECT_EQ(Played("BACKGROUND_MORNING", "Loop"), 1);
  // Each text the countdown label shows, with the frames it shows for, until the board comes.
  platform::Text* label = runtime->Find("txtStart")->GetComponent<platform::Text>();
  std::vector<std::string> texts;
  std::vector<int> frames;
  // The frame limit turns a countdown that never ends into a failed expectation instead of an
  // endless loop.
  while (!Controller() && Frame() < 1000) {
    RunFrames(1);
    // A changed text opens a new entry at 0, and the increment below then counts the frame just
    // run. A text that came back later would get a second entry, so the list also proves the
    // order.
    if (texts.empty() || texts.back() != label->text) {
      texts.push_back(label->text);
      frames.push_back(0);
    }
    ++frames.back();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", ""})) << "0 is never seen";
  // The last entry is left out because the empty text lasts a single frame, checked on its own
  // below. Writing i + 1 < size also keeps the unsigned bound from wrapping if the list is empty.
  for (size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_NEAR(frames[i], 60, 1) << texts[i] << " shows about a second";
  EXPECT_EQ(frames.back(), 1) << "the board is handed over as the count passes 1";
}

TEST_F(RoundTest, AReplayHasNoIntroDelay) {
  // Set before the round starts, since the veil is expected to go in the very first frame.
  MainGame::isrestart = true;
  StartRound(1);
  platform::Object* veil = runtime->Find("panelGray");
  RunUntil([&] { return !veil->ActiveSelf(); });
  EXPECT_EQ(platform::Time::FrameCount(), 1);
}

struct MusicCase {
  platform::LocalTime clock;
  const char* music;
};

class RoundMusic : public RoundTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(RoundMusic, FollowsTheHour) {
  // The clock is replaced before the round starts, so that the hour is already in place when the
  // music is chosen.
  clock = platform::FixedClock(platform::kSixtiethOfASecond, GetParam().clock);
  StartRound(1);
  RunFrames(90);  // the music starts 1.45 s in, within the same minute
  EXPECT_EQ(Played(GetParam().music, "Loop"), 1);
  // The sum over both tracks shows that the other one was not started as well.
  EXPECT_EQ(Played("BACKGROUND_MORNING", "Loop") + Played("BACKGROUND_NIGHT", "Loop"), 1);
}

// The cases stand on both sides of each change: 5:59 is still night and 6:00 morning, 18:59 still
// morning and 19:00 night.
INSTANTIATE_TEST_SUITE_P(Hours, RoundMusic,
                         ::testing::Values(MusicCase{{5, 59, 0}, "BACKGROUND_NIGHT"},
                                           MusicCase{{6, 0, 0}, "BACKGROUND_MORNING"},
                                           MusicCase{{18, 59, 0}, "BACKGROUND_MORNING"},
                                           MusicCase{{19, 0, 0}, "BACKGROUND_NIGHT"}),
                         [](const ::testing::TestParamInfo<MusicCase>& info) {
                           // Test names may hold only letters, digits and underscores, hence the h
                           // in place of a colon: At5h59, At6h0.
                           return "At" + std::to_string(info.param.clock.hour) + "h" + std::to_string(info.param.clock.minute);
                         });

TEST_F(RoundTest, BoostsAreConsumedByTheRoundStart) {
  GameData::X2 = true;
  GameData::TimePlus = 15;
  StartRound(1);
  // Checked without running a frame: setting the round up already uses the boosts. Clearing them
  // there keeps the next round from getting them again.
  EXPECT_EQ(GameData::BaseScore, 20);
  EXPECT_FALSE(GameData::X2);
  EXPECT_EQ(GameData::TimePlay, 60 + 15);
  EXPECT_EQ(GameData::TimePlus, 0);
}

class RoundClock : public RoundTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoundClock, ARoundOfSixtySecondsEndsBetween60Point5And61Point2SecondsAfterTheBoard) {
  {
    int second = GetParam();
    clock = platform::FixedClock(platform::kSixtiethOfASecond, {12, 0, second});
    StartRound(1);
    RunUntil([&] { return Controller() != nullptr; });
    RunFrames(1);  // the board is set up at the start of the controller's first frame
    int64_t setupFrame = platform::Time::FrameCount();
    RunUntil([&] { return GameControll::isGameOver; });
    double seconds = (platform::Time::FrameCount() - setupFrame) / 60.0;
    EXPECT_GE(seconds, 60.5) << "clock started at second " << second;
    // The end is noticed only after a whole frame has run, so the upper bound gets one frame of
    // slack.
    EXPECT_LE(seconds, 61.2 + 1 / 60.0) << "clock started at second " << second;
    EXPECT_EQ(Controller()->SecondsLeft(), 0);
  }
}

// The starting seconds cover the beginning, middle and last second of a minute. From 59 the wall
// clock rolls into the next minute almost at once, and the round must last just as long.
INSTANTIATE_TEST_SUITE_P(WallClockSeconds, RoundClock, ::testing::Values(0, 30, 59));

TEST_F(RoundTest, EscapePausesAndThePausePanelResumesOnEscape) {
  StartRound(1);
  RunUntil([&] { return Controller() != nullptr; });
  RunSeconds(5);
  int before = Controller()->SecondsLeft();
  PressBack();
  RunFrames(2);
  EXPECT_TRUE(GameControll::isPause);
  platform::Object* panel = Controller()->PanelPause.Get();
  ASSERT_TRUE(panel->ActiveInHierarchy());
  RunSeconds(1.5);
  EXPECT_EQ(panel->GetComponent<platform::Image>()->FillAmount(), 1.0f) << "the pause veil is full";
  int afterInFlight = Controller()->SecondsLeft();
  EXPECT_LT(afterInFlight, before) << "time checks already in flight still count";
  // If 55 seconds were left at the key press, 54 or 53 may remain once the pending checks have run
  // out.
  EXPECT_GE(afterInFlight, before - 2);
  RunSeconds(3);
  EXPECT_EQ(Controller()->SecondsLeft(), afterInFlight) << "no new time checks while paused";
  PressBack();
  RunFrames(1);
  EXPECT_FALSE(GameControll::isPause);
  EXPECT_FALSE(panel->ActiveSelf());
  // The extra frames give the board a chance to see the key that closed the panel. Were it taken
  // twice, the game would be paused again here.
  RunFrames(5);
  EXPECT_FALSE(GameControll::isPause) << "the board did not take the same key as a new pause";
}

TEST_F(RoundTest, AdvertsRunInterstitialInterstitialRewardedVideo) {
  StartRound(1, 2);
  std::vector<int> ads;
  std::vector<int> interstitialsShown;  // in each round's end, not in all so far
  int shownBefore = 0;
  for (int round = 0; round < 3; ++round) {
    RunUntil([&] { return GameControll::isGameOver; });
    RunFrames(2);
    ads.push_back(platform::Preferences::GetInt("Ads"));
    // The log keeps growing across the three rounds, so the count of earlier ends is subtracted.
    interstitialsShown.push_back(TimesLogged("ads: interstitial shown") - shownBefore);
    shownBefore += interstitialsShown.back();
    RunSeconds(1.1);  // the result panel has decided and shows a replay button
    if (round < 2) ClickReplay();
    // A replay reloads the screen at the end of one frame and starts in the next. Without these
    // frames the following RunUntil would stop at once on the old round's isGameOver.
    RunFrames(2);
  }
  EXPECT_EQ(ads, (std::vector<int>{1, 2, 0}));
  // The first end of a round only requests; the second shows the loaded interstitial; the
  // third asks for a rewarded video instead.
  EXPECT_EQ(interstitialsShown, (std::vector<int>{0, 1, 0}));
  EXPECT_TRUE(Logged("ads: rewarded video load requested for \"candy-harvest-video\""));
  EXPECT_FALSE(Logged("ads: rewarded video shown"));
}

// Each count is the target itself ("met", equality counts) or one short of it.
enum class Reach { Short, Met };
struct Judgement {
  const char* name;
  int level;
  // The reach of a kind the level does not ask for is ignored: the test writes 0 for it.
  Reach score, first, second;
  bool completed;
};

class ResultJudgement : public RoundTest, public ::testing::WithParamInterface<Judgement> {};

TEST_P(ResultJudgement, JudgesTheMissionAndSavesOnlyACompletedLevel) {
  const Judgement& c = GetParam();
  auto reach = [](Reach r, int target) { return r == Reach::Met ? target : target - 1; };
  StartRound(c.level, 2);
  RunUntil([&] { return GameControll::isGameOver; });
  // Written after the time-out and before the panel judges, so whatever the round itself collected
  // has no effect on the outcome.
  GameData::Score = reach(c.score, GameData::TargetScore);
  const auto& targets = *GameData::KeoCollection;
  // A score mission has no collection targets, so the list must be checked for its size before it
  // is indexed.
  GameData::NumKeo1 = targets.empty() ? 0 : reach(c.first, targets[0].Count);
  GameData::NumKeo2 = targets.size() < 2 ? 0 : reach(c.second, targets[1].Count);
  RunSeconds(1.1);
  std::string level = std::to_string(c.level);
  EXPECT_EQ(ResultMessage(), "Level " + level + (c.completed ? "  completed" : "  failed"));
  EXPECT_EQ(platform::Preferences::HasKey("LEVEL" + level), c.completed);
  EXPECT_EQ(platform::Preferences::HasKey("HIGH" + level), c.completed);
  EXPECT_EQ(platform::Preferences::GetInt("BEST"), c.completed ? c.level : 0);
  // The result step repeats every frame, its sound only when the outcome is first decided.
  EXPECT_EQ(Played("WIN"), c.completed ? 1 : 0);
  EXPECT_EQ(Played("FAIL"), c.completed ? 0 : 1);
  EXPECT_EQ(Shown(ResultPanel()->keo2), c.level == 14) << "the second counter shows only for two targets";
  EXPECT_EQ(Shown(ResultPanel()->Target), c.level == 3) << "the target shows only for a score mission";
  EXPECT_EQ(Shown(ResultPanel()->Next), c.completed);
  EXPECT_EQ(ShownButtonRows(), 2u) << "replay (and next) above the map button";
  EXPECT_TRUE(ButtonRowsCentred()) << "the buttons of each outcome stand balanced about the middle";
  EXPECT_TRUE(ButtonsApartInsideTheFrame());
}

// A score one short does not stop a collection level from being completed, and with two kinds a
// single one met is not enough.
INSTANTIATE_TEST_SUITE_P(
    Missions, ResultJudgement,
    ::testing::Values(Judgement{"ScoreReached", 3, Reach::Met, Reach::Short, Reach::Short, true},
                      Judgement{"ScoreShort", 3, Reach::Short, Reach::Met, Reach::Met, false},
                      Judgement{"FirstOfTwoMet", 14, Reach::Short, Reach::Met, Reach::Short, false},
                      Judgement{"SecondOfTwoMet", 14, Reach::Short, Reach::Short, Reach::Met, false},
                      Judgement{"BothOfTwoMet", 14, Reach::Short, Reach::Met, Reach::Met, true},
                      Judgement{"OneTargetMet", 1, Reach::Short, Reach::Met, Reach::Short, true}),
    [](const ::testing::TestParamInfo<Judgement>& info) { return info.param.name; });

TEST_F(RoundTest, TheResultVeilDarkensAndTheBackgroundFillsFrameByFrame) {
  StartRound(1, 2);
  RunUntil([&] { return GameControll::isGameOver; });
  RunFrames(2);
  PanelGameOver* panel = ResultPanel();
  ASSERT_TRUE(panel->GetObject().ActiveInHierarchy());
  auto* veil = panel->GetObject().GetComponent<platform::Image>();
  auto* background = panel->BG_GameOver->GetComponent<platform::Image>();
  EXPECT_EQ(veil->color.a, 0.0f) << "a clear veil until the first decision";
  EXPECT_FALSE(Shown(panel->BG_GameOver));
  RunUntil([&] { return !ResultMessage().empty(); });
  EXPECT_EQ(veil->color.a, 0.75f);
  EXPECT_EQ(veil->color.r + veil->color.g + veil->color.b, 0.0f) << "black";
  EXPECT_TRUE(Shown(panel->BG_GameOver));
  // The fill has already grown by one frame time in the frame that decides, hence 1/60 and not 0.
  EXPECT_NEAR(background->FillAmount(), 1 / 60.0f, 1e-5f);
  RunFrames(1);
  EXPECT_NEAR(background->FillAmount(), 2 / 60.0f, 1e-5f) << "one frame time more each frame";
  RunSeconds(1.0);
  // 2/60 plus 60 more frames would come to 62/60, so an exact 1 shows that the fill is capped.
  EXPECT_EQ(background->FillAmount(), 1.0f) << "full after about a second, and no more";
}

TEST_F(RoundTest, TheSecondAfterTimeOutSaysTimesUpAndOffersNoButton) {
  StartRound(1, 2);
  RunUntil([&] { return GameControll::isGameOver; });
  PanelGameOver* panel = ResultPanel();
  platform::Object* timesUp = panel->GetObject().FindChild("TimesUp");
  // 55 frames are about 0.92 s, just inside the second before the decision. The 0.2 s after the
  // loop adds 12 frames, and 67 are past it.
  for (int frame = 0; frame < 55; ++frame) {
    RunFrames(1);
    ASSERT_NE(timesUp, nullptr);
    EXPECT_TRUE(timesUp->ActiveInHierarchy()) << frame;
    for (const platform::ObjectRef* part : {&panel->Cancel, &panel->Score, &panel->ThongBao})
      EXPECT_FALSE(Shown(*part)) << (*part)->name << " on frame " << frame << " after the time-out";
  }
  RunSeconds(0.2);
  EXPECT_FALSE(timesUp->ActiveInHierarchy());
  EXPECT_TRUE(Shown(panel->Cancel));
  EXPECT_TRUE(Shown(panel->Score));
  EXPECT_EQ(runtime->Find("Cancel")->FindChild("Label")->GetComponent<platform::Text>()->text, "Menu")
      << "it goes to the menu screen's main panel";
}

TEST_F(RoundTest, PiecesFallingInAreCutOffBetweenTheTopBarAndTheBoardsTopRow) {
  StartRound(1);
  // Waits for the top row, index 8, to be filled, then looks at once, while its pieces are still
  // on their way down.
  RunUntil([&] { return Controller() != nullptr && Controller()->Keos.size() == 9 && Controller()->Keos[8][6].Get() != nullptr; });
  RunFrames(1);
  const platform::Camera& camera = platform::Camera::Main();
  // Screen y grows downwards, so top plus height is the bar's lower edge and a larger y lies
  // further down.
  float hudBottom = runtime->Find("HudPanel")->GetComponent<platform::Image>()->CanvasBox().top +
                    runtime->Find("HudPanel")->GetComponent<platform::Image>()->CanvasBox().height;
  bool someAbove = false;
  for (int c = 0; c < BoardRules::kColumns; ++c) {
    platform::Object* piece = Controller()->Keos[8][c].Get();
    ASSERT_NE(piece, nullptr);
    auto* sprite = piece->GetComponentInChildren<platform::SpriteRenderer>();
    float clipRow = camera.WorldToScreen({0, sprite->clipAboveWorldY}).y;
    EXPECT_GE(clipRow, hudBottom) << "the cut lies below the top bar";
    platform::Vec3 rest = Keo::CellPosition(8, c);
    // A piece's position is its centre, so half its scaled height is added to reach its top edge.
    float restingTop = camera.WorldToScreen({0, rest.y + sprite->size.y * piece->WorldScale().y / 2}).y;
    EXPECT_LE(clipRow, restingTop + 0.5f) << "a resting piece of the top row shows whole";
    someAbove = someAbove || piece->WorldPosition().y > sprite->clipAboveWorldY;
  }
  // Guards the test itself: had the pieces already settled, the checks above would say nothing
  // about falling ones.
  EXPECT_TRUE(someAbove) << "pieces are still falling in";
}

TEST_F(RoundTest, TheResultPanelsMapButtonGoesBackToTheMap) {
  StartRound(1, 2);
  RunUntil([&] { return GameControll::isGameOver; });
  RunSeconds(1.1);
  Click("Cancel");
  EXPECT_EQ(Played("EAT"), 1);
  EXPECT_FALSE(GameData::NextLevel) << "the map opens as usual, not on the world map";
  RunFrames(1);
  EXPECT_EQ(runtime->ScreenName(), "MainGame") << "a background load lets the round run one more frame";
  RunFrames(1);
  EXPECT_EQ(runtime->ScreenName(), "Map");
}

class RoundBanner : public RoundTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RoundBanner, TheIntroShowsTheBannerOnlyWhenTheAdsManagerWantsIt) {
  StartRound(1, 0, GetParam());
  RunFrames(3);
  EXPECT_EQ(platform::AdvertSdk::BannerShowing(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(IsbannerAd, RoundBanner, ::testing::Bool());

TEST_F(RoundTest, ResultButtonsReplayGoToTheNextLevelOrTheMap) {
  StartRound(1, 2);
  RunUntil([&] { return GameControll::isGameOver; });
  // Exactly the target count, which is enough to complete the level and bring up the winning
  // replay button.
  GameData::NumKeo1 = (*GameData::KeoCollection)[0].Count;
  RunSeconds(1.1);
  Click("ReplayWenWin");
  RunFrames(2);  // reloaded at the end of the first frame, started in the second
  EXPECT_TRUE(MainGame::isrestart);
  EXPECT_EQ(runtime->ScreenName(), "MainGame");
  EXPECT_EQ(GameData::Level, 1);
  // The flag is static, so the new round has to clear it; the wait below relies on that to find
  // the second round's end.
  EXPECT_FALSE(GameControll::isGameOver);

  RunUntil([&] { return GameControll::isGameOver; });
  GameData::NumKeo1 = (*GameData::KeoCollection)[0].Count;
  RunSeconds(1.1);
  Click("Next");
  EXPECT_TRUE(GameData::NextLevel);
  RunFrames(1);
  EXPECT_EQ(runtime->ScreenName(), "MainGame") << "a background load lets the round run one more frame";
  RunFrames(1);
  EXPECT_EQ(runtime->ScreenName(), "Map");
  // One click sound for the replay and one for the next level.
  EXPECT_EQ(Played("EAT"), 2);
}

TEST_F(RoundTest, PauseMenuButtonLeavesForTheMapAndTheNextRoundStartsUnpaused) {
  StartRound(1);
  RunUntil([&] { return Controller() != nullptr; });
  PressBack();
  RunFrames(3);
  EXPECT_EQ(runtime->Find("Menu")->FindChild("Label")->GetComponent<platform::Text>()->text, "Menu")
      << "it goes to the menu screen's main panel";
  Click("Menu");
  RunFrames(1);
  // One frame is enough here, while the result panel's buttons need two because they load in the
  // background.
  EXPECT_EQ(runtime->ScreenName(), "Map");
  runtime->LoadScreen("MainGame");
  RunFrames(2);
  // isPause is static and was still set when the round was left, so the new round has to reset it.
  EXPECT_FALSE(GameControll::isPause);
}

TEST_F(RoundTest, AScoreMissionTurnsCompletedWhilePointsDrain) {
  StartRound(3, 2);
  RunUntil([&] { return Controller() != nullptr; });
  RunSeconds(1.0);
  RunUntil([&] { return GameControll::isGameOver; });
  // The round is over with the score short of the target by what is still pending.
  // 300 points take about 2 s to bank, so the first decisions (from 1 s on) find it short.
  GameData::Score = GameData::TargetScore - 300;
  GameControll::BankForTests(300);
  RunSeconds(1.05);
  EXPECT_EQ(ResultMessage(), "Level 3  failed");
  EXPECT_FALSE(platform::Preferences::HasKey("HIGH3"));
  EXPECT_EQ(Played("FAIL"), 1);
  EXPECT_EQ(Played("WIN"), 0);
  // About 2.55 s after the time-out in total, beyond the 2 s or so that the 300 points need.
  RunSeconds(1.5);
  EXPECT_EQ(GameData::Score, GameData::TargetScore);
  EXPECT_EQ(ResultMessage(), "Level 3  completed");
  EXPECT_TRUE(Shown(ResultPanel()->ReplayWenFailed)) << "the failed replay button stays";
  EXPECT_TRUE(Shown(ResultPanel()->Next));
  EXPECT_EQ(ShownResultButtons().size(), 4u);
  EXPECT_TRUE(ButtonsApartInsideTheFrame()) << "both replay buttons, next and menu, side by side";
  EXPECT_EQ(platform::Preferences::GetInt("HIGH3"), GameData::TargetScore);
  EXPECT_EQ(Played("FAIL"), 1) << "heard once, when the round was first judged";
  EXPECT_EQ(Played("WIN"), 1) << "heard once, when the draining points reached the target";
}

TEST_F(RoundTest, TheAdsManagerCountsTheInterstitialsChancesInTheStore) {
  StartRound(1);
  RunFrames(1);
  Admanager2* ads = Admanager2::instance.Get();
  ASSERT_NE(ads, nullptr);
  std::vector<int> counts;
  for (int i = 0; i < 3; ++i) {
    ads->Intercounting();
    counts.push_back(platform::Preferences::GetInt(ads->InterKey));
  }
  // The first call leaves 0 in the store, and the count rises by one with each call after that.
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
}

TEST_F(RoundTest, RateUsOpensTheGamesStorePage) {
  StartRound(1);
  RunFrames(1);
  Admanager2* ads = Admanager2::instance.Get();
  ASSERT_NE(ads, nullptr);
  ads->RateUs_Btn = "";
  ads->Rate_Us();
  EXPECT_TRUE(Logged("link: open market://details?id="));
  EXPECT_TRUE(Logged("Rate Us"));
}

TEST_F(RoundTest, TheFirstAdsManagerIsTheOnlyOne) {
  StartRound(1);
  RunFrames(1);
  Admanager2* ads = Admanager2::instance.Get();
  ASSERT_NE(ads, nullptr);
  // A second ads manager on an object of its own takes no part and is gone at the end of the frame.
  platform::Object& copy = runtime->CreateObject("another ads manager");
  copy.AddComponent<Admanager2>();
  platform::ObjectRef copyRef = &copy;
  // The copy is still there right after it was added: its removal waits for the end of the frame.
  // The reference turns false once the object is gone, which a plain pointer could not show.
  EXPECT_TRUE(copyRef);
  RunFrames(1);
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(Admanager2::instance.Get(), ads);
  // So is the one a reloaded menu brings along with its sound controller.
  layouts::AddServices(*runtime);
  RunFrames(1);
  EXPECT_EQ(Admanager2::instance.Get(), ads);
  int managers = 0;
  // The && yields a bool, so a live root with an ads manager adds 1 and others 0. Roots marked as
  // destroyed but still listed are left out.
  for (const auto& root : runtime->Roots()) managers += !root->Destroyed() && root->GetComponent<Admanager2>();
  EXPECT_EQ(managers, 1);
}

TEST_F(RoundTest, ACompletedLevelSavesItsResultInOneTransactionOnceAndThenNoMore) {
  // The process id keeps test processes running side by side out of each other's directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("candy-round-store-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Done before the round starts, so that its saves go to a real file whose writes can be counted.
  platform::Preferences::Reopen(dir / "progress.sqlite");
  StartRound(1, 2);
  RunUntil([&] { return GameControll::isGameOver; });
  GameData::NumKeo1 = (*GameData::KeoCollection)[0].Count;
  RunSeconds(1.0);
  // Taken just before the decision, so writes made earlier in the round, such as the advert count,
  // stay out of the difference.
  int before = platform::Preferences::Store().DiskWrites();
  RunUntil([&] { return !ResultMessage().empty(); });
  // High score, best level and the level's completion together: a disk that fills between
  // them must not keep a high score on a level that stays locked.
  EXPECT_EQ(platform::Preferences::Store().DiskWrites() - before, 1);
  RunSeconds(1.0);  // deciding again every frame, with nothing new to write
  EXPECT_EQ(platform::Preferences::Store().DiskWrites() - before, 1);
  // The game's own store leaves the file first. The values below are then read by a fresh store
  // from disk, not from memory.
  platform::Preferences::Reopen({});
  platform::PreferencesStore reopened;
  reopened.Open(dir / "progress.sqlite");
  EXPECT_EQ(reopened.GetInt("LEVEL1"), 1);
  EXPECT_EQ(reopened.GetInt("BEST"), 1);
  EXPECT_TRUE(reopened.HasKey("HIGH1"));
  reopened.Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
