// The picture last shown, kept as its draw list: a frame whose list shows the same is neither
// drawn nor presented, and a device that redraws only what changed asks which items did.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Device.h"

namespace platform {

class PictureMemory {
 public:
  // Which items of a new list differ from the remembered one. Items are counted in draw
  // order: the sprites as sorted, then the widgets. The first `sameFront` and the last
  // `sameBack` items of both lists are the same; everything between may differ.
  struct Change {
    bool everything = true;  // nothing remembered, or the camera or clear colour moved
    size_t sameFront = 0;
    size_t sameBack = 0;
  };

  // Step 7: whether `list` would show exactly what the remembered list showed. What is drawn
  // decides (sprites, sizes, turns, tints, fills, positions and the words of labels), so any
  // new kind of widget that fills a draw entry takes part with no work of its own.
  bool Same(const DrawList& list) const;
  Change Compare(const DrawList& list) const;
  // After drawing `list`: keeps a copy, labels' words included (a label may change or go).
  void Remember(const DrawList& list);
  void Forget() { remembered_ = false; }
  bool Remembers() const { return remembered_; }
  // Items of the remembered list, in draw order as above.
  size_t Items() const { return kept_.sprites.size() + kept_.widgets.size(); }

 private:
  bool SameItem(const DrawList& list, size_t item, size_t keptItem) const;
  bool SameWidget(const DrawList& list, const DrawList::WidgetDraw& widget, const DrawList::WidgetDraw& kept) const;

  DrawList kept_;
  std::vector<std::string> words_;  // the kept texts point here
  bool remembered_ = false;
};

}  // namespace platform
