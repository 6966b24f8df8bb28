// A vertical scrolling list on the canvas, and its scroll bar. The player drags the content
// (it glides on after a flick, as on a phone), turns the mouse wheel or presses Page Up /
// Page Down; the scroll bar's value says where the list stands: 1 at the top, 0 at the bottom.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

namespace platform {

// The bar at the side of a list. Its value runs from 0 (bottom) to 1 (top); the handle shows
// it. The value is plain data: setting it moves the list at the next layout.
class Scrollbar : public Widget {
 public:
  Scrollbar() { draws_ = true; }
  float Value() const { return value_; }
  // Kept between 0 and 1 (a value outside lands on the nearer end).
  void SetValue(float value) { value_ = value < 0 ? 0 : (value > 1 ? 1 : value); }
  float handleShare = 0.15f;  // the handle's height as a share of the bar's
  Color trackColor{1, 1, 1, 0.25f};
  Color handleColor{1, 1, 1, 0.85f};

  void Draw(DrawList& list) override;

 private:
  float value_ = 1;
};

// The viewport is this widget's box. `content` is an object with a Widget whose y the view
// moves; its children are the list's pages, stacked top to bottom in tree order without
// overlapping. Only pages within `cullMarginPixels` of the viewport are active: a long list
// costs per frame what its visible part costs. With `pageDepth` 2, pages are grouped: the
// content's children are groups of pages (each stacked the same way inside), and both the
// groups and the pages in them are culled, so even the inactive part costs little.
class ScrollView final : public Widget {
 public:
  Ref<Scrollbar> scrollbar;
  ObjectRef content;
  float contentHeight = 0;          // canvas pixels
  float wheelStepPixels = 120;      // one notch of the wheel
  float cullMarginPixels = 400;     // pages this close to the viewport stay active
  float decelerationRate = 0.135f;  // share of a glide's speed left after one second
  float dragThresholdPixels = Button::kTapSlopPixels;
  int pageDepth = 1;

  // Joins the views that Canvas::ForceUpdateCanvases lays out, and lays itself out.
  void OnCreate() override;
  void OnDestroy() override;
  // Step 3: pointer, wheel and page keys, the glide, then the layout.
  void OnUpdate() override;

  // Moves the content to the scroll bar's value and activates the pages near the viewport;
  // a page brought in gets its start steps at once, so it never shows half-drawn.
  void Layout();
  // Sets the list gliding as after a flick: `pixels` is about how far it will travel (+ toward
  // the end); the glide slows down as a released drag does.
  void Glide(float pixels);
  // Scrolls (at once) so that `descendant`, an object of the content, is centred in view.
  void ScrollIntoView(const Object& descendant);
  // Content pixels above the viewport's top edge; how far the content may scroll.
  float Offset() const;
  float Range() const;
  bool Dragging() const { return dragging_; }
  float GlideSpeed() const { return velocity_; }  // canvas pixels per second, + toward the end

  static void LayoutAll();
  // Scripted clicks: finds the object named `name` in the content of a scroll view that is
  // shown (also on a page scrolled out of view), scrolls it into view and returns it; nullptr
  // if no shown list holds it.
  static Object* Reveal(std::string_view name);
  // The scroll view that shows `object` in its content, or nullptr.
  static ScrollView* Holding(const Object& object);

 private:
  void HandlePointer(float deltaSeconds);
  void HandleKeys();
  void GlideStep(float deltaSeconds);
  void SetOffset(float offset);
  float Value() const;
  void CollectNear(const Object& parent, float parentTop, int depth, std::vector<ObjectRef>& out) const;
  void SetAllPagesActive(const Object& parent, int depth, bool active);

  float ownValue_ = 1;  // used when there is no scroll bar
  bool pressed_ = false, dragging_ = false;
  float pressY_ = 0, lastY_ = 0, velocity_ = 0;
  float nearTop_ = 0, nearBottom_ = 0;  // content pixels kept active, during a layout
  bool laidOut_ = false;
  std::vector<ObjectRef> active_, near_;  // the pages active now, and those near the viewport
  static inline std::vector<ScrollView*> views_;
};

}  // namespace platform
