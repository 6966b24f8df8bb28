// Choosing a level on the map.
#include "menu/LevelControll.h"

#include "audio/SoundController.h"
#include "menu/LevelShow.h"
#include "platform/core/Object.h"
#include "platform/widgets/Widgets.h"

// Turns a tap on a map entry into the settings of the coming round. Creation names the object
// after its level and hooks the button; the tap fills GameData, has LevelShow pick the goal
// pictures and opens the shop last, when its data is ready.
void LevelControll::OnCreate() {
  GetObject().name = "Level" + std::to_string(Level);
  if (auto* button = GetObject().GetComponent<platform::Button>()) {
    platform::Ref<LevelControll> self(this);
    button->AddListener([self] { if (LevelControll* entry = self.Get()) entry->OnClick(); });
  }
}

void LevelControll::OnClick() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::CLICK);
  GameData::TimePlay = TimePlay;
  GameData::Level = Level;
  GameData::MissionType = MissionType;
  GameData::TargetScore = TargetScore;
  GameData::KeoCollection = Collection;  // shared with the entry, not copied
  // Has to follow the assignments above, because setImageKeoCollection() reads MissionType and
  // KeoCollection back from GameData.
  if (auto* show = GetObject().GetComponent<LevelShow>()) show->setImageKeoCollection();
  if (platform::Object* shop = panelShop.Get()) shop->SetActive(true);
}
