// The round screen "MainGame": background, the score and time bar with the mission displays and
// boosts, what answers taps over the board, the countdown, the grey veil, and the result (with
// its stars) and pause panels.
#include "board/FirstRoundHand.h"
#include "board/IdleHint.h"
#include "board/TapFeedback.h"
#include "layouts/Layouts.h"
#include "layouts/WidgetHelpers.h"
#include "menu/ShowWith.h"
#include "platform/core/Runtime.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"
#include "screens/BoostBadges.h"
#include "screens/MainGame.h"
#include "screens/MissionRow.h"
#include "screens/MissionTick.h"
#include "screens/PanelGameOver.h"
#include "screens/Pause.h"
#include "screens/ResultStars.h"
#include "services/ScreenShot.h"
#include "state/LevelTable.h"
#include "state/RoundStart.h"

namespace layouts {
namespace {

using platform::Color;
using platform::Object;

const Color kInk{0.36f, 0.16f, 0.28f, 1};

// The board's middle column stands this far left of the world origin (the controller's start
// point plus three pitches). The camera and the backdrop with its tray centre on it, so the
// board sits in the middle of the tray and of the screen.
constexpr float kBoardCentreX = -0.116f;
const Color kWhite{1, 1, 1, 1};

void AddBackground(platform::Runtime& runtime) {
  Object& background = runtime.CreateObject("Background");
  auto& sprite = background.AddComponent<platform::SpriteRenderer>();
  sprite.sprite = platform::Assets::Sprite("BackgroundRound");
  sprite.size = {2.4f, 4.0f};
  sprite.sortingOrder = -10;
  sprite.detail = 0.5f;
  background.localPosition = {kBoardCentreX, 0, 0};
}

// A kind picture with its count label beside it.
Object& AddCollectionDisplay(Object& hud, const std::string& name, float left) {
  Object& display = hud.AddChild(name);
  AddImage(display, {left, 66, 44, 44}, nullptr);
  Object& count = display.AddChild("Count");
  AddText(count, {48, 2, 90, 40}, "0/0", 24, kInk, false, platform::TextAlign::Left);
  return display;
}

// The boosts of the round, stacked between the mission pill and the camera.
void AddBoostBadges(Object& hud) {
  auto badge = [&hud](const std::string& name, Box box, const std::string& text) -> platform::Text& {
    Object& pill = hud.AddChild(name);
    AddImage(pill, box, "ButtonGreen").raycastTarget = false;
    return AddText(pill.AddChild("Label"), {0, 0, box.w, box.h - 3}, text, 14, kWhite, true);
  };
  badge("BoostX2", {330, 74, 60, 23}, "x2");
  platform::Text& seconds = badge("BoostTime", {330, 99, 60, 23}, "");
  auto& boosts = hud.AddComponent<BoostBadges>();
  boosts.x2 = hud.FindChild("BoostX2");
  boosts.time = hud.FindChild("BoostTime");
  boosts.timeText = &seconds;
}

struct Hud {
  Object* target;
  Object* keo1;
  Object* keo2;
  platform::Text* score;
  platform::Text* timer;
  Object* camera;
};

Hud AddHud(platform::Runtime& runtime) {
  Object& hud = runtime.CreateObject("Hud");
  AddImage(hud.AddChild("HudPanel"), {10, 8, 460, 120}, "HudPanel");
  Hud parts{};
  Object& score = hud.AddChild("txtScore");
  parts.score = &AddText(score, {28, 16, 260, 44}, "Score 0", 30, kInk, false, platform::TextAlign::Left);
  Object& caption = hud.AddChild("TimeCaption");
  AddText(caption, {330, 14, 120, 22}, "TIME", 16, kInk, false);
  Object& timer = hud.AddChild("Timer");
  parts.timer = &AddText(timer, {330, 34, 120, 40}, "", 34, kInk, false);
  Object& missionBar = hud.AddChild("MissionBar");
  AddImage(missionBar, {24, 62, 300, 54}, "MissionBadge");
  Object& target = hud.AddChild("Target");
  AddText(target, {24, 62, 300, 54}, "", 24, kInk, false);
  parts.target = &target;
  parts.keo1 = &AddCollectionDisplay(hud, "Keo1", 40);
  parts.keo2 = &AddCollectionDisplay(hud, "Keo2", 180);
  AddImage(hud.AddChild("MissionTick"), {286, 70, 38, 38}, "Tick").raycastTarget = false;
  hud.AddComponent<MissionTick>().tick = hud.FindChild("MissionTick");
  auto& row = missionBar.AddComponent<MissionRow>();
  row.first = parts.keo1;
  row.second = parts.keo2;
  row.tick = hud.FindChild("MissionTick");
  row.area = {30, 66, 288, 44};
  AddBoostBadges(hud);
  parts.camera = &hud.AddChild("Screenshot");
  Box camera{398, 72, 50, 50};
  AddImage(*parts.camera, camera, "ButtonCamera");
  Place(parts.camera->AddComponent<platform::Button>(), camera);
  return parts;
}

// What answers the player over the board: the idle hint, the floating words and the first
// round's hand with its line. Under the countdown and the panels, over the pieces.
FirstRoundHand& AddRoundFeedback(platform::Runtime& runtime) {
  runtime.CreateObject("Hint").AddComponent<IdleHint>();
  runtime.CreateObject("Popups").AddComponent<TapFeedback>();
  Object& tutorial = runtime.CreateObject("TutorialHand");
  Object& line = tutorial.AddChild("Line");
  // Below the board, above the advert's place.
  AddImage(line, {20, 703, 440, 44}, "MissionBadge").raycastTarget = false;
  AddText(line.AddChild("Text"), {0, 5, 440, 34}, FirstRoundHand::kLine, 17, kInk, false);
  Object& hand = tutorial.AddChild("Hand");
  auto& picture = AddImage(hand, {0, 0, 80, 93}, "Hand");
  picture.raycastTarget = false;
  auto& guide = tutorial.AddComponent<FirstRoundHand>();
  guide.hand = &picture;
  guide.fingertip = {22.0f * 80 / 96, 8.0f * 93 / 112};
  guide.line = &line;
  return guide;
}

Object& AddCountdown(platform::Runtime& runtime) {
  Object& veil = runtime.CreateObject("panelGray");
  AddImage(veil, kWholeCanvas, nullptr, {0.2f, 0.2f, 0.25f, 0.55f});
  Object& ready = veil.AddChild("Ready");
  AddText(ready, {0, 340, kCanvasW, 80}, "Get ready!", 44, kWhite, true);
  Object& countdown = runtime.CreateObject("txtStart");
  AddText(countdown, {0, 320, kCanvasW, 160}, "", 120, kWhite, true);
  return veil;
}

// Three star slots under the title, the middle one larger and higher; each slot's golden star
// waits hidden inside it. They belong to the result panel's background (boxes relative to it).
ResultStars& AddResultStars(Object& background) {
  Object& row = background.AddChild("Stars");
  auto& stars = row.AddComponent<ResultStars>();
  AddStarSlots(row, {{{120, 90, 44, 44}, {172, 82, 56, 56}, {236, 90, 44, 44}}}, stars.stars);
  return stars;
}

Object& AddResultPanel(platform::Runtime& runtime) {
  Object& panel = runtime.CreateObject("PanelGameOver");
  AddImage(panel, kWholeCanvas, nullptr, {0, 0, 0, 0});
  // Shown alone in the second between the time running out and the result.
  Object& timesUp = panel.AddChild("TimesUp");
  AddText(timesUp, {0, 340, kCanvasW, 90}, "Time's up!", 52, kWhite, true);
  // Everything else belongs to the background: hidden with it until the result step, then
  // fading in as it fills, so nothing stands alone over the board.
  Object& background = panel.AddChild("BG_GameOver");
  AddImage(background, {40, 130, 400, 500}, "PanelResult").childrenFollowFill = true;
  Object& message = background.AddChild("ThongBao");
  AddText(message, {20, 24, 360, 50}, "", 26, kWhite, true);
  ResultStars& stars = AddResultStars(background);
  Object& score = background.AddChild("Score");
  AddText(score, {40, 140, 320, 70}, "", 32, kInk, false);
  Object& target = background.AddChild("Target");
  AddText(target, {40, 212, 320, 62}, "", 28, kInk, false);
  auto addCounter = [&background](const std::string& name, float left) -> Object& {
    Object& display = background.AddChild(name);
    AddImage(display, {left, 214, 56, 56}, nullptr);
    Object& count = display.AddChild("Count");
    AddText(count, {60, 6, 100, 44}, "", 28, kInk, false, platform::TextAlign::Left);
    return display;
  };
  Object& keo1 = addCounter("keo1", 50);
  Object& keo2 = addCounter("keo2", 210);
  auto& row = background.AddComponent<MissionRow>();
  row.first = &keo1;
  row.second = &keo2;
  row.area = {24, 214, 352, 56};
  row.fontPixels = 28;
  row.iconPixels = 56;
  // Three rows, each balanced about the middle, inside the frame: a win's replay and next, a
  // failure's replay, the menu button. Each outcome shows its row above the menu button, and a
  // failure that turns into a win shows all four without overlap.
  Object& replayWin = AddButton(background, "ReplayWenWin", {35, 280, 150, 54}, "ButtonBlue", "Replay");
  Object& next = AddButton(background, "Next", {215, 280, 150, 54}, "ButtonGreen", "Next");
  Object& replayFailed = AddButton(background, "ReplayWenFailed", {125, 342, 150, 54}, "ButtonBlue", "Replay");
  Object& cancel = AddButton(background, "Cancel", {125, 404, 150, 54}, "ButtonRed", "Menu");
  auto& timesUpWhile = panel.AddComponent<ShowWith>();
  timesUpWhile.target = &timesUp;
  timesUpWhile.panels = {&background};
  timesUpWhile.whileNoneShows = true;

  auto& result = panel.AddComponent<PanelGameOver>();
  stars.panel = &result;
  result.BG_GameOver = &background;
  result.keo1 = &keo1;
  result.keo2 = &keo2;
  result.ReplayWenWin = &replayWin;
  result.ReplayWenFailed = &replayFailed;
  result.Next = &next;
  result.Cancel = &cancel;
  result.Target = &target;
  result.ThongBao = &message;
  result.Score = &score;
  panel.SetActive(false);
  return panel;
}

Object& AddPausePanel(platform::Runtime& runtime) {
  // The panel's own image dims the board while paused (the pause sets its fill amount); the
  // dialog sits on it.
  Object& panel = runtime.CreateObject("PanelPause");
  AddImage(panel, kWholeCanvas, nullptr, {0.1f, 0.05f, 0.15f, 0.45f});
  Object& dialog = panel.AddChild("Dialog");
  AddImage(dialog, {60, 250, 360, 300}, "PanelPause");
  Object& title = dialog.AddChild("Title");
  AddText(title, {0, 14, 360, 52}, "Paused", 32, kWhite, true);
  Object& resume = AddButton(dialog, "Resume", {80, 100, 200, 66}, "ButtonGreen", "Resume");
  Object& menu = AddButton(dialog, "Menu", {80, 190, 200, 66}, "ButtonRed", "Menu");
  auto& pause = panel.AddComponent<Pause>();
  pause.resume = resume.GetComponent<platform::Button>();
  pause.menu = menu.GetComponent<platform::Button>();
  panel.SetActive(false);
  return panel;
}

// The captured screen on a card, the picture scaled into the card's frame; share and cancel
// below it (they appear 1 s after the capture), and the line that tells where share saved it.
Object& AddScreenshotPanel(platform::Runtime& runtime, Object& camera) {
  Object& panel = runtime.CreateObject("PanelScreenshot");
  // The veil dims everything; below the top bar it also takes presses, so that the board under
  // the card sees none while the camera button above stays within reach for another capture.
  AddImage(panel, kWholeCanvas, nullptr, {0.1f, 0.05f, 0.15f, 0.45f}).raycastTarget = false;
  AddImage(panel.AddChild("Blocker"), {0, 130, kCanvasW, 670}, nullptr, {0, 0, 0, 0});
  AddImage(panel.AddChild("Card"), {40, 140, 400, 590}, "PanelScreenshot");
  // The frame of the card holds 324 x 400: the portrait screen fits it by its height.
  auto& picture = AddImage(panel.AddChild("ScreenshotPicture"), {120, 197, 240, 400}, nullptr);
  Object& share = AddButton(panel, "ShareScreenshot", {72, 642, 160, 60}, "ButtonGreen", "Share");
  Object& cancel = AddButton(panel, "CancelScreenshot", {248, 642, 160, 60}, "ButtonRed", "Cancel");
  // The message stands on a plate over the button row: the buttons of a later capture's wait
  // that come up while it shows stay under it, neither seen nor pressed.
  Object& message = panel.AddChild("ShareMessage");
  AddImage(message, {52, 616, 376, 104}, "MissionBadge");
  auto& messageText = AddText(message, {64, 622, 352, 92}, "", 15, kInk, false);
  share.SetActive(false);
  cancel.SetActive(false);
  message.SetActive(false);
  panel.SetActive(false);

  auto& screenshot = camera.AddComponent<ScreenShot>();
  screenshot.panelScreenshot = &panel;
  screenshot.img = &picture;
  screenshot.facebookShare = share.GetComponent<platform::Button>();
  screenshot.cancel = cancel.GetComponent<platform::Button>();
  screenshot.shareMessage = &messageText;
  return panel;
}

}  // namespace

void BuildRoundScreen(platform::Runtime& runtime) {
  // The round's seed and boosts are fixed before anything of the round draws or spends them.
  RoundStart::Begin(MainGame::isrestart);
  // The intro (and later the board controller) comes first in tree order, so the board has
  // seen the back key before the pause panel reacts to it.
  platform::Camera::Main().center = {kBoardCentreX, 0};
  Object& round = runtime.CreateObject("MainGame");
  // Added first so that its creation step, which prepares the round, runs before any other.
  auto& intro = round.AddComponent<MainGame>();
  AddBackground(runtime);
  Hud hud = AddHud(runtime);
  FirstRoundHand& guide = AddRoundFeedback(runtime);
  Object& veil = AddCountdown(runtime);
  Object& result = AddResultPanel(runtime);
  Object& pause = AddPausePanel(runtime);
  guide.coveringPanel = &AddScreenshotPanel(runtime, *hud.camera);
  intro.Timer = hud.timer;
  intro.txtScore = hud.score;
  intro.target = hud.target;
  intro.keo1 = hud.keo1;
  intro.keo2 = hud.keo2;
  intro.panelGray = &veil;
  intro.panelGameOver = &result;
  intro.panelPause = &pause;
}

void StartRound(platform::Runtime& runtime, const LevelSettings& level) {
  // The services the menu screen would have brought come first.
  AddServices(runtime);
  LevelTable::Choose(level);
  runtime.StartFirstScreen("MainGame");
}

}  // namespace layouts
