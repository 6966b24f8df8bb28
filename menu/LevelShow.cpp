// Drawing a level entry from its settings and the saved progress.
#include "menu/LevelShow.h"

#include "menu/LevelControll.h"
#include "platform/core/Object.h"
#include "platform/widgets/TextMetrics.h"
#include "state/PlayerPrefsControll.h"

namespace {
void ShowObject(platform::Component* widget, bool shown) {
  if (widget) widget->GetObject().SetActive(shown);
}

// A label on the object or below it; inactive ones too, as the count is set before it shows.
platform::Text* FirstLabel(platform::Object& object) { return object.GetComponentInChildren<platform::Text>(); }

// Walks the object tree depth first and writes the score into each enabled text on an object named
// "High". An inactive or destroyed object ends the walk for its whole branch, so labels under a
// hidden part keep their old text.
void SetHighLabels(platform::Object& object, const std::string& high) {
  if (object.Destroyed() || !object.ActiveSelf()) return;
  if (object.name == "High")
    if (auto* label = object.GetComponent<platform::Text>(); label && label->Enabled()) {
      label->text = high;
      // Up to ten digits: a long score gets a smaller font rather than leave the card.
      float width = platform::TextWidthPixels(high, label->fontPixels, label->bold);
      // Only ever shrinks: text 80 wide in a label 60 wide gets its font scaled by 60/80. The
      // factor applies to the current size, so a later call with a shorter score would not restore
      // the larger font.
      if (width > label->w) label->fontPixels *= label->w / width;
    }
  for (const auto& child : object.Children()) SetHighLabels(*child, high);
}
}  // namespace

void LevelShow::OnCreate() {
  // Stored before the test-game return because OnStart needs it in that mode too.
  levelcontroll = GetObject().GetComponent<LevelControll>();
  // A test game keeps the badge, the button and the mission widgets as the layout has them, so no
  // level is locked here.
  if (GameData::TestGame) return;
  LevelControll* entry = levelcontroll.Get();
  int32_t level = entry ? entry->settings.Level : 0;
  // A level opens when the one before it is completed: entry 8 asks about level 7.
  bool open = PlayerPrefsControll::LevelSuccess(level - 1);
  // Completion counts only on an open level, so a level saved as completed after an uncompleted
  // one still shows the locked badge.
  bool done = open && playDone && PlayerPrefsControll::LevelSuccess(level);
  if (platform::Image* badge = play.Get()) badge->sprite = done ? playDone : (open ? playOn : playOff);
  if (auto* button = GetObject().GetComponent<platform::Button>()) button->interactable = open;
  // All mission widgets start hidden, and OnStart turns on just those that the level's mission
  // uses.
  ShowObject(txtTarget.Get(), false);
  ShowObject(keo0.Get(), false);
  ShowObject(keo1.Get(), false);
  ShowObject(keo2.Get(), false);
}

void LevelShow::OnStart() {
  LevelControll* entry = levelcontroll.Get();
  if (!entry) return;
  if (platform::Text* number = txtLevel.Get()) {
    number->text = std::to_string(entry->settings.Level);
    number->SetLocalPosition({-9, 15});
  }
  if (entry->settings.MissionType == MISSIONTYPE::SCORE) {
    if (platform::Text* target = txtTarget.Get()) {
      ShowObject(target, true);
      target->text = "Target:\n" + std::to_string(entry->settings.TargetScore);
    }
  } else if (const auto& targets = entry->settings.Collection) {
    // A single kind uses keo0 and a pair uses keo1 and keo2. Any other number of kinds shows no
    // icon, and MissionTexts follows the same limit.
    if (targets->size() == 1) {
      ShowKind(keo0.Get(), (*targets)[0]);
    } else if (targets->size() == 2) {
      ShowKind(keo1.Get(), (*targets)[0]);
      ShowKind(keo2.Get(), (*targets)[1]);
    }
  }
  int32_t high = PlayerPrefsControll::GetHigh(entry->settings.Level);
  // A high score of 0 means there is nothing to show, and the labels keep the layout's text.
  if (high != 0) SetHighLabels(GetObject(), std::to_string(high));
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
  // Reached only for a value outside the six kinds; the icon then gets a null sprite.
  return nullptr;
}

void LevelShow::ShowKind(platform::Image* icon, const GameData::Collection& collection) const {
  if (!icon) return;
  ShowObject(icon, true);
  icon->sprite = GetSprite(collection);
  if (platform::Text* count = FirstLabel(icon->GetObject())) count->text = std::to_string(collection.Count);
}

// Once created, the entry answers from its button, so the result matches what a tap can do; an
// entry without a button counts as locked. Before that it applies the rule OnCreate will use,
// which must be kept in step with this one.
bool LevelShow::ShowsLocked() const {
  const LevelControll* entry = GetObject().GetComponent<LevelControll>();
  if (Created()) {
    auto* button = GetObject().GetComponent<platform::Button>();
    return !(button && button->interactable);
  }
  return !GameData::TestGame && !PlayerPrefsControll::LevelSuccess((entry ? entry->settings.Level : 0) - 1);
}

std::string LevelShow::HighText() const {
  const LevelControll* entry = GetObject().GetComponent<LevelControll>();
  // Until OnStart has run the label still holds the layout's text, so the saved score is given
  // instead. With no saved score the label's own text is the answer, as OnStart will leave it
  // alone.
  if (!Started() && entry) {
    int32_t high = PlayerPrefsControll::GetHigh(entry->settings.Level);
    if (high != 0) return std::to_string(high);
  }
  for (const auto& child : GetObject().Children())
    if (platform::Object* card = child.get(); card->name == "Mission")
      if (platform::Object* label = card->FindChild("High"))
        if (auto* text = label->GetComponent<platform::Text>()) return text->text;
  return "";
}

std::vector<std::string> LevelShow::MissionTexts() const {
  const LevelControll* entry = GetObject().GetComponent<LevelControll>();
  if (!entry) return {};
  if (entry->settings.MissionType == MISSIONTYPE::SCORE) {
    platform::Text* target = txtTarget.Get();
    // The fallback string must match the one OnStart builds, or the answer would change once the
    // entry starts.
    return {Started() && target ? target->text : "Target:\n" + std::to_string(entry->settings.TargetScore)};
  }
  std::vector<std::string> texts;
  // Three or more kinds give an empty list, just as OnStart shows none of them.
  if (entry->settings.Collection && entry->settings.Collection->size() <= 2)
    for (const auto& goal : *entry->settings.Collection)
      texts.push_back(std::string(KindName(goal.KeoCollection)) + " " + std::to_string(goal.Count));
  return texts;
}
