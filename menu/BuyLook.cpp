// Following the balance and the boosts on every frame the shop shows.
#include "menu/BuyLook.h"

#include <string>

#include "menu/BuyControll.h"
#include "platform/core/Object.h"
#include "state/GameData.h"

// Redraws a shop item from the BuyControll on the same object and from GameData, once at creation
// and again on each update. Without a BuyControll nothing is drawn, and both queries answer false.
BuyControll* BuyLook::Item() const { return GetObject().GetComponent<BuyControll>(); }

bool BuyLook::Affordable() const {
  const BuyControll* item = Item();
  return item && GameData::Gold >= item->price;
}

bool BuyLook::Bought() const {
  const BuyControll* item = Item();
  if (!item) return false;
  // The chosen seconds must equal the item's own: with TimePlus at 30, an item of 30 is ticked and
  // one of 15 is not.
  return item->isX2 ? GameData::X2 : GameData::TimePlus > 0 && GameData::TimePlus == item->time;
}

void BuyLook::OnCreate() { Refresh(); }

void BuyLook::OnUpdate() { Refresh(); }

void BuyLook::Refresh() {
  const BuyControll* item = Item();
  if (!item) return;
  if (platform::Text* price = item->txtPrice.Get()) {
    // Muting applies only while the item can still be bought, so paying for it does not grey its
    // own price.
    price->color = Affordable() || !item->Available() ? kPriceColor : kMutedPriceColor;
    price->outline = price->color == kPriceColor;
  }
  if (platform::Object* mark = tick.Get(); mark && mark->ActiveSelf() != Bought()) mark->SetActive(Bought());
  platform::Text* line = roundTime.Get();
  if (line && shownTimePlay_ != GameData::TimePlay) {
    shownTimePlay_ = GameData::TimePlay;
    line->text = "Round " + std::to_string(GameData::TimePlay) + " s \u2192 " +
                 std::to_string(GameData::TimeWithBoost(GameData::TimePlay, item->time)) + " s";
  }
}
