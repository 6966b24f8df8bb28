// Placing the mission's pictures, counts and tick.
#include "screens/MissionRow.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/widgets/TextMetrics.h"

namespace {

// Lays the row out afresh on each draw. Draw gathers the active displays that have both an image
// and a count, measures the counts at one pixel of font size, lets Arrange turn those widths into
// positions and one common scale, and writes the results into the widgets. Arrange itself touches
// no widget.
struct Display {
  platform::Image* icon = nullptr;
  platform::Text* count = nullptr;
};

Display DisplayOf(const platform::ObjectRef& object) {
  if (!object || !object->ActiveInHierarchy()) return {};
  platform::Object* label = object->FindChild("Count");
  return {object->GetComponent<platform::Image>(), label ? label->GetComponent<platform::Text>() : nullptr};
}

// A label box a little wider than its text, so rounding in the font never wraps a count; the
// spacing after a count is wider than this.
constexpr float kSlackPixels = 2;

}  // namespace

void MissionRow::Draw(platform::DrawList& list) {
  (void)list;
  Display shown[2];
  int count = 0;
  // Usable displays are packed to the front, so when the first is hidden the second takes index 0
  // and leaves no hole.
  for (const platform::ObjectRef* display : {&first, &second})
    if (Display d = DisplayOf(*display); d.icon && d.count) shown[count++] = d;
  float widths[2] = {0, 0};
  for (int i = 0; i < count; ++i) widths[i] = platform::TextWidthPixels(shown[i].count->text, 1, shown[i].count->bold);
  platform::Image* mark = tick ? tick->GetComponent<platform::Image>() : nullptr;
  Plan plan = Arrange(count, widths, mark != nullptr);
  auto square = [this, &plan](platform::Widget& widget, float left, float size) {
    widget.x = left;
    widget.w = widget.h = size * plan.scale;
    widget.y = area.top + (area.height - widget.h) / 2;
  };
  for (int i = 0; i < count; ++i) {
    square(*shown[i].icon, plan.iconLeft[i], iconPixels);
    platform::Text& label = *shown[i].count;
    // The count's box lies in its picture's box.
    label.x = plan.countLeft[i] - plan.iconLeft[i];
    label.y = (shown[i].icon->h - label.h) / 2;
    label.w = plan.countWidth[i] + kSlackPixels;
    label.fontPixels = fontPixels * plan.scale;
  }
  if (mark) square(*mark, plan.tickLeft, tickPixels);
}

MissionRow::Plan MissionRow::Arrange(int shown, const float countWidths[2], bool withTick) const {
  Plan plan;
  shown = std::clamp(shown, 0, 2);
  const float tick = withTick ? tickPixels : 0;
  if (shown == 0) {
    // With no counts the tick sits flush with the area's right edge at scale 1.
    plan.tickLeft = area.left + area.width - tick;
    return plan;
  }
  float text = 0;
  for (int i = 0; i < shown; ++i) text += countWidths[i] * fontPixels;
  const float scaled = shown * iconPixels + text + tick;
  const float fixed = shown * gapPixels + (shown - 1) * spacingPixels + (withTick ? spacingPixels : 0);
  // The gaps do not shrink, so they come off the area before dividing. With the default sizes, two
  // counts 60 wide and a tick, scaled is 246 and fixed is 36; an area 159 wide gives 123 / 246 =
  // 0.5. The floor of 0.1 keeps the scale positive even when the gaps alone fill the area.
  if (scaled > 0 && fixed + scaled > area.width) plan.scale = std::max(0.1f, (area.width - fixed) / scaled);
  const float total = fixed + scaled * plan.scale;
  // A row that fits is centred; a longer one starts at the left edge.
  float x = area.left + std::max(0.0f, (area.width - total) / 2);
  for (int i = 0; i < shown; ++i) {
    plan.iconLeft[i] = x;
    plan.countLeft[i] = x + iconPixels * plan.scale + gapPixels;
    plan.countWidth[i] = countWidths[i] * fontPixels * plan.scale;
    x = plan.countLeft[i] + plan.countWidth[i] + spacingPixels;
  }
  plan.tickLeft = x;
  return plan;
}
