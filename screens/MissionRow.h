// The mission's kind pictures and their counts side by side, on the top bar and on the result
// panel, laid out from the counts' measured widths: a count never runs under the next picture
// or under the met-mission tick, up to four digits a side.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class MissionRow final : public platform::Component {
 public:
  MissionRow() { draws_ = true; }

  // Each display: an image (the kind) on the object and a text child "Count"; hidden ones
  // take no room.
  platform::ObjectRef first, second;
  // The tick shown once the mission is met: its room at the row's end is kept whether it shows
  // or not, so nothing moves when it appears. Optional.
  platform::ObjectRef tick;
  // Where the row goes, in the box frame the displays' images are placed in.
  platform::CanvasRect area;
  float fontPixels = 24;  // the counts' size while they fit at it
  float iconPixels = 44;  // the pictures' size then
  float tickPixels = 38;  // and the tick's
  float gapPixels = 4;    // between a picture and its count
  float spacingPixels = 14;  // between a count and what follows it

  // Step 7, before the displays (which follow it in tree order) draw: places them for the
  // counts they hold now.
  void Draw(platform::DrawList& list) override;

  // The row as plain numbers, for `shown` displays (0 to 2) whose counts are `countWidths` wide
  // at one pixel of font size. A row too long for its area is shrunk whole, pictures, counts
  // and tick alike; the gaps stay.
  struct Plan {
    float scale = 1;
    float iconLeft[2] = {0, 0};
    float countLeft[2] = {0, 0};
    float countWidth[2] = {0, 0};
    float tickLeft = 0;
  };
  Plan Arrange(int shown, const float countWidths[2], bool withTick) const;
};
