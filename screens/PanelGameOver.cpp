// Judging the round, and the three ways out of it.
#include "screens/PanelGameOver.h"

#include <string>

#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/Widgets.h"
#include "screens/MainGame.h"
#include "state/GameData.h"
#include "state/PlayerPrefsControll.h"

namespace {
// Turns a finished round into the result panel. While the game is over, OnUpdate starts delayed
// GameOver calls; each judges the counters in GameData anew, fills in the texts and pictures, and
// ends in Completed or Failed, which write the message and reveal the matching buttons. The last
// verdict stays in outcome, which decides whether a sound is due and answers Decided and Won. The
// helpers here do nothing for an unset reference or a missing widget, so an unwired piece is
// skipped and the rest of the panel goes on.
void Show(const platform::ObjectRef& ref, bool shown) {
  if (platform::Object* object = ref.Get()) object->SetActive(shown);
}
// Searches with GetComponentInChildren, so the reference may name a parent whose label sits below
// it. A null color leaves the label's color as it is.
void SetText(const platform::ObjectRef& ref, const std::string& text, const platform::Color* color = nullptr) {
  platform::Object* object = ref.Get();
  if (!object) return;
  if (auto* label = object->GetComponentInChildren<platform::Text>()) {
    label->text = text;
    if (color) label->color = *color;
  }
}
void SetPicture(const platform::ObjectRef& ref, const platform::SpriteAsset* sprite) {
  if (platform::Object* object = ref.Get())
    if (auto* image = object->GetComponent<platform::Image>()) image->sprite = sprite;
}
void Listen(const platform::ObjectRef& ref, std::function<void()> handler) {
  if (platform::Object* object = ref.Get())
    if (auto* button = object->GetComponent<platform::Button>()) button->AddListener(std::move(handler));
}
std::string CountText(int32_t collected, int32_t required) {
  return std::to_string(collected) + "/" + std::to_string(required);
}
}  // namespace

void PanelGameOver::OnCreate() {
  // The handlers capture this, so the buttons must not call them once the panel is gone.
  Listen(ReplayWenFailed, [this] { ButReplay(); });
  Listen(ReplayWenWin, [this] { ButReplay(); });
  Listen(Next, [this] { ButNext(); });
  Listen(Cancel, [this] { ButCancel(); });
  // GameOver and the two outcome steps reveal just the parts that fit the result. Cancel is not in
  // the list, so the way back to the map does not depend on the verdict.
  for (auto* hidden : {&keo1, &keo2, &ReplayWenFailed, &ReplayWenWin, &Next, &Target}) Show(*hidden, false);
  if (platform::Object* background = BG_GameOver.Get()) {
    // GameOver adds to this amount step by step, so it has to start from zero.
    if (auto* image = background->GetComponent<platform::Image>()) image->SetFillAmount(0);
    background->SetActive(false);
  }
  if (auto* veil = GetObject().GetComponent<platform::Image>()) veil->color = {0, 0, 0, 0};
}

// A new routine every frame of the game over, each deciding once a second later: from then on
// the result is judged on every frame, so the background fills frame by frame and a score
// mission whose points are still banking turns completed as soon as they reach the target.
void PanelGameOver::OnUpdate() {
  if (GameControll::isGameOver) StartRoutine(delayGameOver());
}

platform::Routine PanelGameOver::delayGameOver() {
  co_await platform::WaitSeconds{1.0};
  GameOver();
}

void PanelGameOver::GameOver() {
  if (platform::Object* background = BG_GameOver.Get()) {
    background->SetActive(true);
    // Each call adds one frame's time, and with one call per frame the fill takes about a second
    // to go from 0 to 1.
    if (auto* image = background->GetComponent<platform::Image>())
      image->SetFillAmount(image->FillAmount() + platform::Time::DeltaTime());
  }
  if (auto* veil = GetObject().GetComponent<platform::Image>()) veil->color = {0, 0, 0, 0.75f};
  SetText(Score, "Score\n" + std::to_string(GameData::Score));
  // Stays false for a collecting mission without targets, so such a round is judged failed.
  bool completed = false;
  if (GameData::MissionType == MISSIONTYPE::SCORE) {
    Show(Target, true);
    SetText(Target, "Target\n" + std::to_string(GameData::TargetScore));
    completed = GameData::Score >= GameData::TargetScore;
  } else if (const auto& targets = GameData::KeoCollection; targets && !targets->empty()) {
    Show(keo1, true);
    SetPicture(keo1, GameData::Keo1);
    SetText(keo1, CountText(GameData::NumKeo1, (*targets)[0].Count));
    // With a single target the second counter stays hidden and NumKeo2 is ignored. Otherwise both
    // must be reached, with no trading between them: 12/10 and 7/8 is still a failure.
    if (targets->size() == 1) {
      completed = GameData::NumKeo1 >= (*targets)[0].Count;
    } else {
      Show(keo2, true);
      SetPicture(keo2, GameData::Keo2);
      SetText(keo2, CountText(GameData::NumKeo2, (*targets)[1].Count));
      completed = GameData::NumKeo1 >= (*targets)[0].Count && GameData::NumKeo2 >= (*targets)[1].Count;
    }
  }
  if (completed) Completed();
  else Failed();
}

void PanelGameOver::Completed() {
  // Every frame decides again; a sound restarts its channel, so it plays only when the outcome
  // first becomes a win (at once, or when draining points reach a score target).
  if (outcome != Outcome::Completed)
    if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::WIN);
  outcome = Outcome::Completed;
  // High score, best level and completion reach the disk together: a save that fails part way
  // must not leave a high score on a level that stays locked.
  platform::Preferences::OneSave result;
  PlayerPrefsControll::SaveHigh(GameData::Level, GameData::Score);
  PlayerPrefsControll::SetBest(GameData::Level);
  const platform::Color white{1, 1, 1, 1};
  SetText(ThongBao, "Level " + std::to_string(GameData::Level) + "  completed", &white);
  Show(ReplayWenWin, true);
  Show(Next, true);
  PlayerPrefsControll::SaveLevel(GameData::Level);
}

void PanelGameOver::Failed() {
  // Repeated failures stay silent because only the first verdict passes this test. Completed tests
  // for anything but a win instead, since a failed round can still turn into a won one and is then
  // due its own sound.
  if (outcome == Outcome::Undecided)
    if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::FAIL);
  outcome = Outcome::Failed;
  const platform::Color white{1, 1, 1, 1};
  SetText(ThongBao, "Level " + std::to_string(GameData::Level) + "  failed", &white);
  Show(ReplayWenFailed, true);
}

// Hands out a reference, so the empty fallback is static; a local string would be gone by the time
// the caller read it. The result refers to the label's own text and follows later changes to it.
const std::string& PanelGameOver::Message() const {
  static const std::string none;
  platform::Object* message = ThongBao.Get();
  auto* label = message ? message->GetComponent<platform::Text>() : nullptr;
  return label ? label->text : none;
}

void PanelGameOver::ButReplay() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::EAT);
  // Set before the reload, because MainGame::OnStart reads it to drop its 1.45 second delay.
  MainGame::isrestart = true;
  platform::Runtime& runtime = platform::Runtime::Current();
  runtime.LoadScreen(runtime.ScreenIndex());
}

void PanelGameOver::ButNext() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::EAT);
  // The one difference from ButCancel: the flag is raised before the same map screen is requested.
  GameData::NextLevel = true;
  platform::Runtime::Current().LoadScreenInBackground("Map");
}

void PanelGameOver::ButCancel() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::EAT);
  platform::Runtime::Current().LoadScreenInBackground("Map");
}
