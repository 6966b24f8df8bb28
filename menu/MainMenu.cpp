// The menu screen's panels, music, gold, sound toggle and back key.
#include "menu/MainMenu.h"

#include "audio/SoundController.h"
#include "platform/core/Clock.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "services/Admanager2.h"
#include "state/GameData.h"
#include "state/PlayerPrefsControll.h"

namespace {
void SetActive(const platform::ObjectRef& object, bool active) {
  if (platform::Object* target = object.Get()) target->SetActive(active);
}
bool IsActive(const platform::ObjectRef& object) {
  platform::Object* target = object.Get();
  return target && target->ActiveSelf();
}
}  // namespace

void MainMenu::OnCreate() {
  GameData::TestGame = TestModel;
  PlayerPrefsControll::TheFirst();
  if (GameData::FirstStart) {
    // First load of the run: the loading panel stays up, as laid out, for three seconds.
    GameData::FirstStart = false;
    StartRoutine(Load());
  } else if (GameData::NextLevel) {
    // Back from a won round: straight onto the map, scrolled to the best level.
    GameData::NextLevel = false;
    SetActive(Menu, false);
    SetActive(loading, false);
    SetActive(worldMap, true);
    StartRoutine(setScrollbarValue());
  } else {
    GoMenu();
  }
  // The screen is drawn once before its first per-frame step: it shows the balance, the sound
  // state and no banner from that first picture on, not the layout's defaults.
  ShowGold();
  ShowSoundState();
  if (Admanager2* ads = Admanager2::instance.Get()) ads->HideBannerView();
}

void MainMenu::OnStart() {
  StartRoutine(start());
  if (Admanager2* ads = Admanager2::instance.Get()) ads->HideBannerView();
}

void MainMenu::OnUpdate() {
  ShowGold();
  Back();
  if (IsActive(Menu)) ShowSoundState();
}

void MainMenu::OnApplicationQuit() {
  GameData::FirstStart = true;
  platform::Runtime& runtime = platform::Runtime::Current();
  for (const auto& root : runtime.Roots())
    if (root->ActiveSelf() && !root->Destroyed()) runtime.Destroy(root.get());
}

void MainMenu::GoMap() {
  SetActive(worldMap, true);
  SetActive(Menu, false);
  SetActive(loading, false);
}

void MainMenu::GoMenu() {
  SetActive(loading, false);
  SetActive(worldMap, false);
  SetActive(Menu, true);
}

void MainMenu::soundClick() {
  platform::Log::Write(std::string(GameData::Mute ? "True" : "False") + "sound");
  SoundController* sound = ::Sound();
  GameData::Mute = !GameData::Mute;
  if (sound) sound->StopAll(GameData::Mute);
  ShowSoundState();
}

void MainMenu::FreeGold() { platform::Log::Write("gold for you"); }

void MainMenu::Back() {
  if (!platform::Input::BackKeyWentDown()) return;
  if (IsActive(Shop)) SetActive(Shop, false);
  if (!IsActive(Menu)) {
    GoMenu();
    return;
  }
  if (IsActive(Quit)) {
    Yes();
    return;
  }
  SetActive(Quit, true);
  // Wired afresh each time, so that a button never calls twice.
  platform::Ref<MainMenu> self(this);
  if (platform::Button* button = yes.Get()) {
    button->RemoveAllListeners();
    button->AddListener([self] { if (MainMenu* menu = self.Get()) menu->Yes(); });
  }
  if (platform::Button* button = no.Get()) {
    button->RemoveAllListeners();
    button->AddListener([self] { if (MainMenu* menu = self.Get()) menu->No(); });
  }
}

void MainMenu::Yes() { platform::Runtime::Current().RequestQuit(); }

void MainMenu::No() { SetActive(Quit, false); }

void MainMenu::ShowGold() {
  if (platform::Text* gold = txtMyGold.Get()) gold->text = std::to_string(GameData::Gold);
}

void MainMenu::ShowSoundState() {
  platform::Object* toggle = Sound.Get();
  platform::Image* image = toggle ? toggle->GetComponent<platform::Image>() : nullptr;
  if (image) image->sprite = GameData::Mute ? soundOff : soundOn;
}

platform::Routine MainMenu::Load() {
  co_await platform::WaitSeconds{3};
  GoMenu();
}

platform::Routine MainMenu::setScrollbarValue() {
  co_await platform::WaitSeconds{0.1};
  float best = static_cast<float>(PlayerPrefsControll::GetBest());
  if (platform::Scrollbar* bar = scrollbar.Get()) bar->SetValue(1.0f - best / kMapLevels);
  // Drawn at the new place in this same frame, not one frame later.
  platform::Canvas::ForceUpdateCanvases();
}

platform::Routine MainMenu::start() {
  co_await platform::WaitSeconds{0.5};
  SoundController* sound = ::Sound();
  if (!sound) co_return;
  sound->StopAll();
  int hour = platform::Clock::Local().hour;
  if (SoundController::IsNightHour(hour)) sound->Play(SoundController::CLIP::MAINMENU_NIGHT, true);
  else sound->Play(SoundController::CLIP::MAINMENU_MORNING, true);
}
