// Buying a boost with gold.
#include "menu/BuyControll.h"

#include "audio/SoundController.h"
#include "menu/SavingNotice.h"
#include "platform/core/Object.h"
#include "platform/store/Preferences.h"
#include "state/GameData.h"
#include "state/PlayerPrefsControll.h"

// Sets up one shop item and carries out its purchase. Creation writes the price, then either greys
// the item out or wires its button to the click handler. A click tests the balance, then asks for
// the gold to be spent, and only then records the boost in GameData, so a refusal at either step
// leaves the boost unset and shows a message for two seconds. Time items share GameData::TimePlus:
// once one sets it above zero, the per-frame update switches them off, while the doubler depends
// on GameData::X2 alone.
void BuyControll::OnCreate() {
  if (platform::Text* line = info.Get()) line->text.clear();
  if (platform::Text* label = txtPrice.Get()) label->text = std::to_string(price);
  myBut = GetObject().GetComponent<platform::Button>();
  platform::Button* button = myBut.Get();
  if (!Available()) {
    SwitchOff();
    return;
  }
  if (button) button->interactable = true;
  if (platform::Image* image = buy.Get()) image->sprite = buyOn;
  if (button) {
    // The listener keeps a Ref and tests it on each tap instead of holding a bare pointer to this
    // component.
    platform::Ref<BuyControll> self(this);
    button->AddListener([self] { if (BuyControll* item = self.Get()) item->OnClick(); });
  }
}

void BuyControll::OnUpdate() {
  // Any time boost bought switches every time item off.
  if (!isX2 && GameData::TimePlus > 0) SwitchOff();
}

bool BuyControll::Available() const { return isX2 ? !GameData::X2 : GameData::TimePlus <= 0; }

void BuyControll::OnClick() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::CLICK);
  std::string refused = GameData::Gold < price ? kNotEnoughGold : "";
  // SpendGold runs only if the balance test passed: with 50 gold and a price of 80 it is not
  // called, while exactly 80 gold goes through. A false result becomes the not-saved message.
  if (refused.empty() && !PlayerPrefsControll::SpendGold(price)) refused = NotSavedMessage();
  if (!refused.empty()) {
    if (platform::Text* line = info.Get()) line->text = refused;
    StartRoutine(clearInfo());
    return;
  }
  if (platform::Button* button = myBut.Get()) button->interactable = false;
  if (platform::Image* image = buy.Get()) image->sprite = buyOff;
  if (isX2) GameData::X2 = true;
  else GameData::TimePlus = time;
}

std::string BuyControll::NotSavedMessage() {
  const char* why = SavingNotice::ShortWords(platform::Preferences::WhyNotSaving());
  // ShortWords gives an empty string, not null, when it has no reason, so testing the first
  // character picks the plain message.
  return *why ? std::string("Cannot save (") + why + "): not bought" : kNotSaved;
}

void BuyControll::SwitchOff() {
  if (platform::Button* button = myBut.Get()) button->interactable = false;
  if (platform::Image* image = buy.Get()) image->sprite = buyOff;
}

platform::Routine BuyControll::clearInfo() {
  // The label is looked up after the wait, since it may have gone in those two seconds.
  co_await platform::WaitSeconds{2};
  if (platform::Text* line = info.Get()) line->text.clear();
}
