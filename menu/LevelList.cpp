// Choosing a level on the map.
#include "menu/LevelList.h"

#include "audio/SoundController.h"
#include "platform/Clock.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Widgets.h"
#include "services/Admanager2.h"
#include "state/LevelTable.h"
#include "state/PlayerPrefsControll.h"

// Runs the level map from the level table and the saved progress. Creation opens or dims each
// paired button and stars the completed ones; a tap goes through Enter(), which looks the level
// up, makes it the shared choice and loads the round's screen. The start hides the ad banner and
// leaves the music to a delayed routine.
void LevelList::OnCreate() {
  PlayerPrefsControll::TheFirst();
  const auto& levels = LevelTable::Levels();
  // Stops at the shorter list, so a button beyond the table's end gets no listener and keeps its
  // look.
  for (size_t i = 0; i < entries.size() && i < levels.size(); ++i) {
    platform::Object* entry = entries[i].Get();
    if (!entry) continue;
    int32_t number = levels[i].Level;
    auto* button = entry->GetComponent<platform::Button>();
    // A level opens once the one before it is completed: level 4 asks about level 3, and level 1
    // asks about level 0.
    bool open = PlayerPrefsControll::LevelSuccess(number - 1);
    if (button) {
      button->interactable = open;
      // The number is captured by value, since the local ends with this pass of the loop while the
      // listener lives on.
      button->AddListener([this, number] { Enter(number); });
    }
    if (auto* image = entry->GetComponent<platform::Image>(); image && !open) image->color = {0.55f, 0.55f, 0.6f, 1};
    if (PlayerPrefsControll::LevelSuccess(number)) MarkCompleted(*entry);
  }
}

void LevelList::MarkCompleted(platform::Object& entry) {
  auto* button = entry.GetComponent<platform::Button>();
  if (!button) return;
  // A small star on the button's top-right corner.
  auto& star = entry.AddChild("Star").AddComponent<platform::Image>();
  star.sprite = platform::Assets::Sprite("Star");
  // Placed from the button's width, which is why an entry without a button gets no star. At a
  // width of 80 the star runs from 58 to 82, 2 past the right edge.
  star.x = button->w - 22;
  star.y = -6;
  star.w = 24;
  star.h = 24;
}

void LevelList::OnStart() {
  if (Admanager2* ads = Admanager2::instance.Get()) ads->HideBannerView();
  StartRoutine(StartMenuMusic());
}

platform::Routine LevelList::StartMenuMusic() {
  co_await platform::WaitSeconds{0.5};
  SoundController* sound = Sound();
  if (!sound) co_return;
  sound->StopAll();
  bool night = SoundController::IsNightHour(platform::Clock::Local().hour);
  sound->Play(night ? SoundController::CLIP::MAINMENU_NIGHT : SoundController::CLIP::MAINMENU_MORNING, true);
}

void LevelList::Enter(int32_t number) {
  const LevelSettings* level = LevelTable::Find(number);
  // An unknown number leaves the shared choice and the current screen as they are.
  if (!level) return;
  SoundController* sound = Sound();
  if (sound) sound->Play(SoundController::CLIP::CLICK);
  LevelTable::Choose(*level);
  if (sound) sound->StopAll();
  platform::Runtime::Current().LoadScreenInBackground("MainGame");
}
