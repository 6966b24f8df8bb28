// Comparing draw lists item by item; no pixel is looked at.
#include "platform/core/PictureMemory.h"

#include <algorithm>

namespace platform {
namespace {
// Whole entries are compared, so a field added to a draw entry later takes part by itself.
// The sorting order and tree sequence only place a sprite in the list; its place is compared
// by position in the list, so they are left out here.
bool SameSprite(const SpriteDraw& a, const SpriteDraw& b) {
  SpriteDraw placed = a;
  placed.sortingOrder = b.sortingOrder;
  placed.sequence = b.sequence;
  return placed == b;
}

bool SameImage(const ImageDraw& a, const ImageDraw& b) { return a == b; }

// The words are compared, not where the label keeps them.
bool SameText(const TextDraw& a, const TextDraw& b) {
  if ((a.text == nullptr) != (b.text == nullptr) || (a.text && *a.text != *b.text)) return false;
  TextDraw sameWords = a;
  sameWords.text = b.text;
  return sameWords == b;
}

size_t ItemCount(const DrawList& list) { return list.sprites.size() + list.widgets.size(); }
}  // namespace

bool PictureMemory::SameWidget(const DrawList& list, const DrawList::WidgetDraw& widget,
                               const DrawList::WidgetDraw& kept) const {
  if (widget.isText != kept.isText) return false;
  if (widget.isText)
    return widget.index < list.texts.size() && kept.index < kept_.texts.size() &&
           SameText(list.texts[widget.index], kept_.texts[kept.index]);
  return widget.index < list.images.size() && kept.index < kept_.images.size() &&
         SameImage(list.images[widget.index], kept_.images[kept.index]);
}

bool PictureMemory::SameItem(const DrawList& list, size_t item, size_t keptItem) const {
  bool sprite = item < list.sprites.size(), keptSprite = keptItem < kept_.sprites.size();
  if (sprite != keptSprite) return false;
  if (sprite) return SameSprite(list.sprites[item], kept_.sprites[keptItem]);
  return SameWidget(list, list.widgets[item - list.sprites.size()], kept_.widgets[keptItem - kept_.sprites.size()]);
}

PictureMemory::Change PictureMemory::Compare(const DrawList& list) const {
  Change change;
  if (!remembered_ || list.cameraCenter != kept_.cameraCenter || list.cameraHalfHeight != kept_.cameraHalfHeight ||
      list.clearColor != kept_.clearColor)
    return change;
  change.everything = false;
  size_t items = ItemCount(list), keptItems = Items();
  size_t shorter = std::min(items, keptItems);
  while (change.sameFront < shorter && SameItem(list, change.sameFront, change.sameFront)) ++change.sameFront;
  while (change.sameBack < shorter - change.sameFront &&
         SameItem(list, items - 1 - change.sameBack, keptItems - 1 - change.sameBack))
    ++change.sameBack;
  return change;
}

bool PictureMemory::Same(const DrawList& list) const {
  Change change = Compare(list);
  return !change.everything && change.sameFront == ItemCount(list) && change.sameFront == Items();
}

void PictureMemory::Remember(const DrawList& list) {
  // Assignments reuse the kept capacity, so a warm frame allocates nothing here.
  kept_.sprites = list.sprites;
  kept_.images = list.images;
  kept_.texts = list.texts;
  kept_.widgets = list.widgets;
  kept_.cameraCenter = list.cameraCenter;
  kept_.cameraHalfHeight = list.cameraHalfHeight;
  kept_.clearColor = list.clearColor;
  if (words_.size() < list.texts.size()) words_.resize(list.texts.size());
  for (size_t i = 0; i < list.texts.size(); ++i) {
    if (list.texts[i].text) words_[i].assign(*list.texts[i].text);
    else words_[i].clear();
    kept_.texts[i].text = list.texts[i].text ? &words_[i] : nullptr;
  }
  remembered_ = true;
}

}  // namespace platform
