// Drawing a level entry from its settings and the saved progress.
#include "menu/LevelShow.h"

#include "menu/LevelControll.h"
#include "platform/core/Object.h"
#include "state/PlayerPrefsControll.h"

namespace {
void ShowObject(platform::Component* widget, bool shown) {
  if (widget) widget->GetObject().SetActive(shown);
}

// A label on the object or below it; inactive ones too, as the count is set before it shows.
platform::Text* FirstLabel(platform::Object& object) { return object.GetComponentInChildren<platform::Text>(); }

void SetHighLabels(platform::Object& object, const std::string& high) {
  if (object.Destroyed() || !object.ActiveSelf()) return;
  if (object.name == "High")
    if (auto* label = object.GetComponent<platform::Text>(); label && label->Enabled()) label->text = high;
  for (const auto& child : object.Children()) SetHighLabels(*child, high);
}
}  // namespace

void LevelShow::OnCreate() {
  levelcontroll = GetObject().GetComponent<LevelControll>();
  if (GameData::TestGame) return;
  LevelControll* settings = levelcontroll.Get();
  int32_t level = settings ? settings->Level : 0;
  bool open = PlayerPrefsControll::LevelSuccess(level - 1);
  bool done = open && playDone && PlayerPrefsControll::LevelSuccess(level);
  if (platform::Image* badge = play.Get()) badge->sprite = done ? playDone : (open ? playOn : playOff);
  if (auto* button = GetObject().GetComponent<platform::Button>()) button->interactable = open;
  ShowObject(txtTarget.Get(), false);
  ShowObject(keo0.Get(), false);
  ShowObject(keo1.Get(), false);
  ShowObject(keo2.Get(), false);
}

void LevelShow::OnStart() {
  LevelControll* settings = levelcontroll.Get();
  if (!settings) return;
  if (platform::Text* number = txtLevel.Get()) {
    number->text = std::to_string(settings->Level);
    number->SetLocalPosition({-9, 15});
  }
  if (settings->MissionType == MISSIONTYPE::SCORE) {
    if (platform::Text* target = txtTarget.Get()) {
      ShowObject(target, true);
      target->text = "Target:\n" + std::to_string(settings->TargetScore);
    }
  } else if (const auto& targets = settings->Collection) {
    if (targets->size() == 1) {
      ShowKind(keo0.Get(), (*targets)[0]);
    } else if (targets->size() == 2) {
      ShowKind(keo1.Get(), (*targets)[0]);
      ShowKind(keo2.Get(), (*targets)[1]);
    }
  }
  int32_t high = PlayerPrefsControll::GetHigh(settings->Level);
  if (high != 0) SetHighLabels(GetObject(), std::to_string(high));
}

void LevelShow::setImageKeoCollection() {
  if (GameData::MissionType != MISSIONTYPE::COLLECTION) return;
  LevelControll* settings = levelcontroll.Get();
  if (!settings || !settings->Collection || settings->Collection->empty()) return;
  GameData::Keo1 = GetSprite((*settings->Collection)[0]);
  if (GameData::KeoCollection && GameData::KeoCollection->size() == 2)
    GameData::Keo2 = GetSprite((*settings->Collection)[1]);
}

const platform::SpriteAsset* LevelShow::GetSprite(const GameData::Collection& collection) const {
  switch (collection.KeoCollection) {
    case KEOCOLLECTION::DAU: return dau;
    case KEOCOLLECTION::DUA: return dua;
    case KEOCOLLECTION::OT: return ot;
    case KEOCOLLECTION::TAO: return tao;
    case KEOCOLLECTION::HANH: return hanh;
    case KEOCOLLECTION::NGO: return ngo;
  }
  return nullptr;
}

void LevelShow::ShowKind(platform::Image* icon, const GameData::Collection& collection) const {
  if (!icon) return;
  ShowObject(icon, true);
  icon->sprite = GetSprite(collection);
  if (platform::Text* count = FirstLabel(icon->GetObject())) count->text = std::to_string(collection.Count);
}
