// Scrolling: drag and glide, wheel and page keys, the bar's value, and culling of pages.
#include "platform/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace platform {

void Scrollbar::Draw(DrawList& list) {
  ImageDraw track;
  CanvasRect box = CanvasBox();
  track.x = box.left;
  track.y = box.top;
  track.w = box.width;
  track.h = box.height;
  if (track.w <= 0 || track.h <= 0) return;
  track.color = trackColor;
  ImageDraw handle = track;
  handle.color = handleColor;
  handle.h = track.h * std::clamp(handleShare, 0.02f, 1.0f);
  // Value 1 puts the handle at the top.
  handle.y = track.y + (1.0f - value_) * (track.h - handle.h);
  for (const ImageDraw& part : {track, handle}) {
    list.widgets.push_back({false, static_cast<uint32_t>(list.images.size())});
    list.images.push_back(part);
  }
}

void ScrollView::OnCreate() {
  views_.push_back(this);
  // Pages near the viewport exist from the frame the list is first shown.
  Layout();
}

void ScrollView::OnDestroy() { std::erase(views_, this); }

void ScrollView::LayoutAll() {
  for (ScrollView* view : views_) view->Layout();
}

ScrollView* ScrollView::Holding(const Object& object) {
  for (ScrollView* view : views_) {
    const Object* list = view->content.Get();
    for (const Object* o = &object; o && list; o = o->Parent())
      if (o == list) return view;
  }
  return nullptr;
}

namespace {
Object* FindNamed(Object& object, std::string_view name) {
  if (object.Destroyed()) return nullptr;
  if (object.name == name) return &object;
  for (const auto& child : object.Children())
    if (Object* found = FindNamed(*child, name)) return found;
  return nullptr;
}
}  // namespace

Object* ScrollView::Reveal(std::string_view name) {
  for (ScrollView* view : views_) {
    Object* list = view->content.Get();
    if (!list || !view->GetObject().ActiveInHierarchy()) continue;
    if (Object* found = FindNamed(*list, name)) {
      const Widget* widget = found->GetComponent<Widget>();
      CanvasRect box = widget ? widget->CanvasBox() : CanvasRect{};
      CanvasRect viewport = view->CanvasBox();
      bool inView = found->ActiveInHierarchy() && widget && box.top >= viewport.top &&
                    box.top + box.height <= viewport.top + viewport.height;
      if (!inView) view->ScrollIntoView(*found);
      return found;
    }
  }
  return nullptr;
}

void ScrollView::OnUpdate() {
  float deltaSeconds = Time::DeltaTime();
  HandlePointer(deltaSeconds);
  HandleKeys();
  GlideStep(deltaSeconds);
  Layout();
}

float ScrollView::Value() const { return scrollbar ? scrollbar->Value() : ownValue_; }

float ScrollView::Range() const { return std::max(0.0f, contentHeight - h); }

float ScrollView::Offset() const { return (1.0f - Value()) * Range(); }

void ScrollView::SetOffset(float offset) {
  float range = Range();
  offset = std::clamp(offset, 0.0f, range);
  float value = range > 0 ? 1.0f - offset / range : 1.0f;
  if (Scrollbar* bar = scrollbar.Get()) bar->SetValue(value);
  ownValue_ = value;
}

void ScrollView::HandlePointer(float deltaSeconds) {
  Vec2 pointer = Input::PointerPosition();
  if (Input::PointerWentDown() && Canvas::Reaches(GetObject(), pointer)) {
    pressed_ = true;
    dragging_ = false;
    pressY_ = lastY_ = pointer.y;
    velocity_ = 0;  // a touch stops a glide
  }
  if (!pressed_) return;
  if (!dragging_ && std::fabs(pointer.y - pressY_) > dragThresholdPixels) dragging_ = true;
  if (dragging_) {
    float moved = pointer.y - lastY_;
    SetOffset(Offset() - moved);
    // Smoothed, so that the speed on release is that of the last few frames of the drag.
    if (deltaSeconds > 0) {
      float speed = -moved / deltaSeconds;
      float blend = std::min(1.0f, deltaSeconds * 10.0f);
      velocity_ += (speed - velocity_) * blend;
    }
  }
  lastY_ = pointer.y;
  if (Input::PointerWentUp() || !Input::PointerHeld()) {
    if (!dragging_) velocity_ = 0;
    pressed_ = false;
    dragging_ = false;
  }
}

void ScrollView::HandleKeys() {
  float move = 0;
  if (int steps = Input::WheelSteps()) move += steps * wheelStepPixels;
  if (Input::PageDownWentDown()) move += h * 0.9f;
  if (Input::PageUpWentDown()) move -= h * 0.9f;
  if (move == 0) return;
  velocity_ = 0;
  SetOffset(Offset() + move);
}

void ScrollView::Glide(float pixels) {
  // A glide from speed v slowing by the rate r per second travels v / ln(1 / r).
  float rate = std::clamp(decelerationRate, 0.001f, 0.999f);
  velocity_ = pixels * std::log(1.0f / rate);
  pressed_ = dragging_ = false;
}

void ScrollView::GlideStep(float deltaSeconds) {
  if (pressed_ || velocity_ == 0) return;
  float before = Offset();
  SetOffset(before + velocity_ * deltaSeconds);
  velocity_ *= std::pow(decelerationRate, deltaSeconds);
  // Stopped by an end of the list, or too slow to see.
  float after = Offset();
  if (std::fabs(velocity_) < 5.0f || after <= 0.0f || after >= Range()) velocity_ = 0;
}

void ScrollView::Layout() {
  Object* list = content.Get();
  if (!list) return;
  Widget* box = list->GetComponent<Widget>();
  float offset = Offset();
  if (box) box->y = -offset;
  nearTop_ = offset - cullMarginPixels;
  nearBottom_ = offset + h + cullMarginPixels;
  if (active_.capacity() == 0) {
    active_.reserve(64);  // a handful of pages are near at a time: no allocation while scrolling
    near_.reserve(64);
  }
  near_.clear();
  CollectNear(*list, 0, pageDepth, near_);
  if (!laidOut_) {
    // First layout: whatever the pages were built as, only the near ones stay.
    laidOut_ = true;
    SetAllPagesActive(*list, pageDepth, false);
    active_.clear();
  }
  auto holds = [](const std::vector<ObjectRef>& pages, const ObjectRef& page) {
    return std::find(pages.begin(), pages.end(), page) != pages.end();
  };
  for (const ObjectRef& page : active_)
    if (!holds(near_, page))
      if (Object* object = page.Get()) object->SetActive(false);
  // Outer pages come first in near_, so a group is active before its pages' creation runs.
  for (const ObjectRef& page : near_)
    if (!holds(active_, page))
      if (Object* object = page.Get()) object->SetActive(true);
  // A page brought in is started at once: drawn this frame, it shows its filled-in look, not
  // the bare one its creation leaves until the next frame's start steps.
  if (Runtime::HasCurrent())
    for (const ObjectRef& page : near_)
      if (!holds(active_, page))
        if (Object* object = page.Get()) Runtime::Current().StartNow(*object);
  active_.swap(near_);
}

// Pages are stacked in order: the near ones are a range found by bisection.
void ScrollView::CollectNear(const Object& parent, float parentTop, int depth, std::vector<ObjectRef>& out) const {
  const auto& pages = parent.Children();
  auto top = [parentTop](const std::unique_ptr<Object>& page) {
    const Widget* widget = page->GetComponent<Widget>();
    return parentTop + (widget ? widget->y : 0.0f);
  };
  auto bottom = [parentTop](const std::unique_ptr<Object>& page) {
    const Widget* widget = page->GetComponent<Widget>();
    return parentTop + (widget ? widget->y + widget->h : 0.0f);
  };
  auto first = std::partition_point(pages.begin(), pages.end(), [&](const auto& page) { return bottom(page) <= nearTop_; });
  for (auto page = first; page != pages.end() && top(*page) < nearBottom_; ++page) {
    out.push_back(ObjectRef(page->get()));
    if (depth > 1) CollectNear(**page, top(*page), depth - 1, out);
  }
}

void ScrollView::SetAllPagesActive(const Object& parent, int depth, bool active) {
  for (const auto& page : parent.Children()) {
    page->SetActive(active);
    if (depth > 1) SetAllPagesActive(*page, depth - 1, active);
  }
}

void ScrollView::ScrollIntoView(const Object& descendant) {
  const Object* list = content.Get();
  float top = 0, height = 0;
  bool sized = false;
  for (const Object* o = &descendant; o && o != list; o = o->Parent())
    if (const Widget* widget = o->GetComponent<Widget>()) {
      top += widget->y;
      if (!sized) height = widget->h, sized = true;
    }
  SetOffset(top + height * 0.5f - h * 0.5f);
  velocity_ = 0;
  Layout();
}

}  // namespace platform
