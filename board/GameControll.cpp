// The board controller's round conductor: creation, the per-frame step, the clock, banking
// and the end-of-round advert. The grid work lives in GameControllBoard.cpp.
#include "board/GameControll.h"

#include "board/Keo.h"

#include <charconv>

#include "platform/core/Clock.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/store/Preferences.h"
#include "services/Admanager2.h"
#include "state/GameData.h"
#include "state/GameStatics.h"

namespace {
// Writes `prefix` followed by `value` into `out` without touching the heap for short texts.
void FormatInto(std::string& out, const char* prefix, int32_t value) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.assign(prefix);
  out.append(digits, end);
}
}  // namespace

void GameControll::OnCreate() {
  current = this;
  isPause = false;
  isGameOver = false;
  timeplay = GameData::TimePlay;
  time_Score_plus = 0.05f;
  Score = 0;
  if (GameData::MaxRow != Row) {
    // The round intro sizes the grid; without it there is no board to play on.
    platform::Log::Write("board: the grid has " + std::to_string(GameData::MaxRow) + " rows, the board needs " +
                         std::to_string(Row) + "; no board this round");
    SetEnabled(false);
    return;
  }
  StartRoutine(loadMission());
  click = true;
}

void GameControll::OnStart() { BoardSetup(); }

void GameControll::OnUpdate() {
  if (platform::Text* label = txtScore.Get()) {
    FormatInto(labelText, "Score ", GameData::Score);
    if (label->text != labelText) label->text = labelText;
  }
  BankPendingScore();
  if (isGameOver) {
    if (platform::Object* panel = PanelGameOver.Get()) panel->SetActive(true);
    if (temp) {
      ChooseEndOfRoundAdvert();
      temp = false;
    }
    return;
  }
  if (isPause) {
    if (platform::Object* panel = PanelPause.Get()) panel->SetActive(true);
    return;
  }
  StartRoutine(UpDateTimePlay());
  if (platform::Input::BackKeyWentDown()) isPause = !isPause;
  TapHandling();
}

void GameControll::BankPendingScore() {
  if (Score <= 0) return;
  if (time_Score_plus > 0) {
    time_Score_plus -= platform::Time::DeltaTime();
    return;
  }
  time_Score_plus = 0.05f;
  Score -= 10;
  GameData::Score += 10;
}

void GameControll::ChooseEndOfRoundAdvert() {
  Admanager2* ads = Admanager2::instance.Get();
  if (platform::Preferences::GetInt("Ads") >= 2) {
    if (ads) ads->ShowRewardedVideoAd();
    platform::Preferences::SetInt("Ads", 0);
  } else {
    if (ads) ads->ShowInterstitialAd();
    platform::Preferences::SetInt("Ads", platform::Preferences::GetInt("Ads") + 1);
  }
}

// A time check. The per-frame step starts one every running frame, each reading the clock
// 1.5 s later: the round's seconds follow the wall clock's second hand, so a second is counted
// once however many checks land in it, and checks already in flight still count in a pause.
platform::Routine GameControll::UpDateTimePlay() {
  if (platform::Text* label = txtTimer.Get()) {
    FormatInto(labelText, "", timeplay);
    if (label->text != labelText) label->text = labelText;
  }
  co_await platform::WaitSeconds{1.5};
  if (timeplay <= 0) {
    isGameOver = true;
    co_return;
  }
  newTime = platform::Clock::Local().second;
  if (newTime != oldTime) {
    --timeplay;
    oldTime = newTime;
  }
}

platform::Routine GameControll::setOldTime() {
  co_await platform::WaitSeconds{1.2};
  oldTime = platform::Clock::Local().second;
}

platform::Routine GameControll::loadMission() {
  co_await platform::WaitSeconds{0.1};
  platform::Object* target = Target.Get();
  platform::Object* keo1 = Keo1.Get();
  platform::Object* keo2 = Keo2.Get();
  if (GameData::MissionType == MISSIONTYPE::SCORE) {
    if (target) target->SetActive(true);
    if (keo1) keo1->SetActive(false);
    if (keo2) keo2->SetActive(false);
    SetLabel(target, "Target: " + std::to_string(GameData::TargetScore));
    co_return;
  }
  if (target) target->SetActive(false);
  if (keo1) keo1->SetActive(true);
  const auto& targets = GameData::KeoCollection;
  if (!targets || targets->empty()) co_return;
  bool twoTargets = targets->size() >= 2;
  if (keo2) keo2->SetActive(twoTargets);
  if (keo1)
    if (auto* image = keo1->GetComponent<platform::Image>()) image->sprite = GameData::Keo1;
  SetCountLabel(keo1, GameData::NumKeo1, (*targets)[0].Count);
  if (twoTargets) {
    if (keo2)
      if (auto* image = keo2->GetComponent<platform::Image>()) image->sprite = GameData::Keo2;
    SetCountLabel(keo2, GameData::NumKeo2, (*targets)[1].Count);
  }
}

void GameControll::UpDateCollection() {
  if (GameData::MissionType != MISSIONTYPE::COLLECTION) return;
  const auto& targets = GameData::KeoCollection;
  if (!targets || targets->empty()) return;
  auto n = static_cast<int32_t>(listKeos.size());
  Keo* tapped = PieceOf(GameData::TargetCombo.Get());
  bool twoTargets = targets->size() >= 2;
  if (tapped) {
    KEOCOLLECTION kind = tapped->NameCollection;
    if (kind == (*targets)[0].KeoCollection) GameData::NumKeo1 += n;
    if (twoTargets && kind == (*targets)[1].KeoCollection) GameData::NumKeo2 += n;
  }
  SetCountLabel(Keo1.Get(), GameData::NumKeo1, (*targets)[0].Count);
  if (twoTargets) SetCountLabel(Keo2.Get(), GameData::NumKeo2, (*targets)[1].Count);
}

void GameControll::SetLabel(platform::Object* display, const std::string& text) {
  if (!display) return;
  if (auto* label = display->GetComponentInChildren<platform::Text>()) label->text = text;
}

void GameControll::SetCountLabel(platform::Object* display, int32_t collected, int32_t required) {
  SetLabel(display, std::to_string(collected) + "/" + std::to_string(required));
}
