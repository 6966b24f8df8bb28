// Widget boxes, their draw entries, and button presses.
#include "platform/widgets/Widgets.h"

#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/widgets/ScrollView.h"

namespace platform {

// Positions are stored relative to the nearest ancestor widget, so the box is found by adding up
// the offsets on the way to the root; ancestors without a Widget add nothing. Scrolling shows up
// here too, since a ScrollView moves its content's y: a page at y 900 in content at y -600, in a
// viewport at y 100, has its top at 400.
CanvasRect Widget::CanvasBox() const {
  CanvasRect box{x, y, w, h};
  for (const Object* parent = GetObject().Parent(); parent; parent = parent->Parent()) {
    if (const Widget* widget = parent->GetComponent<Widget>()) {
      box.left += widget->x;
      box.top += widget->y;
    }
  }
  return box;
}

bool Widget::ContainsCanvasPoint(Vec2 point) const {
  CanvasRect box = CanvasBox();
  return point.x >= box.left && point.x <= box.left + box.width && point.y >= box.top &&
         point.y <= box.top + box.height;
}

// `pixels` runs from the parent's centre to this widget's centre, with y upward, while x and y
// hold a top-left corner with y downward. On the bare 480 x 800 canvas, a 100 x 50 widget given
// (0, 100) lands at x 190, y 275. The result depends on w and h, so set the size first.
void Widget::SetLocalPosition(Vec2 pixels) {
  float parentW = static_cast<float>(kCanvasWidth), parentH = static_cast<float>(kCanvasHeight);
  for (const Object* parent = GetObject().Parent(); parent; parent = parent->Parent())
    if (const Widget* widget = parent->GetComponent<Widget>()) {
      parentW = widget->w;
      parentH = widget->h;
      break;
    }
  x = parentW * 0.5f + pixels.x - w * 0.5f;
  y = parentH * 0.5f - pixels.y - h * 0.5f;
}

bool Widget::RevealedByAncestors() const {
  for (const Object* parent = GetObject().Parent(); parent; parent = parent->Parent())
    if (const Image* image = parent->GetComponent<Image>(); image && image->childrenFollowFill) {
      CanvasRect leader = image->CanvasBox();
      // The fill rises from the bottom: a leader 200 high with its top at 100, filled to 0.25,
      // starts at 250, and a widget whose top is above that is hidden whole.
      float filledFrom = leader.top + leader.height * (1 - image->FillAmount());
      if (CanvasBox().top < filledFrom) return false;
    }
  return true;
}

void Text::Draw(DrawList& list) {
  if (text.empty() || color.a <= 0 || !RevealedByAncestors()) return;
  TextDraw draw;
  CanvasRect box = CanvasBox();
  draw.x = box.left;
  draw.y = box.top;
  draw.w = box.width;
  draw.h = box.height;
  // Only the string's address goes into the list, so this widget must outlive the list's use.
  draw.text = &text;
  draw.fontPixels = fontPixels;
  draw.color = color;
  draw.align = align;
  draw.bold = bold;
  draw.outline = outline;
  // The index is taken before the push, so it names the entry added on the next line.
  list.widgets.push_back({true, static_cast<uint32_t>(list.texts.size())});
  list.texts.push_back(draw);
}

void Image::Draw(DrawList& list) {
  if (color.a <= 0 || fillAmount_ <= 0 || !RevealedByAncestors()) return;
  ImageDraw draw;
  CanvasRect box = CanvasBox();
  draw.x = box.left;
  draw.y = box.top;
  draw.w = box.width;
  draw.h = box.height;
  draw.sprite = sprite;
  if (picture && picture->texture) {
    draw.texture = picture->texture.get();
    draw.textureVersion = picture->texture->Version();
  }
  draw.color = color;
  if (pressedLook) {
    // Held down: darker, and sunk a little into the screen.
    draw.color = {color.r * kPressedShade, color.g * kPressedShade, color.b * kPressedShade, color.a};
    draw.y += kPressedSinkPixels;
  }
  draw.fillAmount = fillAmount_;
  draw.detail = detail;
  list.widgets.push_back({false, static_cast<uint32_t>(list.images.size())});
  list.images.push_back(draw);
}

void Button::Click() {
  // A listener may load a screen or remove listeners: call a copy of the list.
  auto listeners = listeners_;
  for (auto& listener : listeners) listener();
}

void Button::OnUpdate() {
  bool down = Input::PointerWentDown(), up = Input::PointerWentUp();
  // Dropping the press here keeps a button that is disabled while held from clicking once it is
  // enabled again.
  if (!interactable) {
    Disarm();
    return;
  }
  if (!down && !up && !armed_) {
    ShowPressed(false);
    return;
  }
  Vec2 pointer = Input::PointerPosition();
  // A press and release within one frame still click, because arming comes before the release
  // check.
  if (down) {
    armed_ = Canvas::Reaches(GetObject(), pointer);
    pressedAt_ = pointer;
  }
  // Sliding off cancels the press; in a scrolling list so does a drag, which scrolls instead.
  if (armed_ && !ContainsCanvasPoint(pointer)) armed_ = false;
  // The flag adds only this distance limit; with or without it, the click comes on release.
  if (armed_ && clickOnRelease && std::hypot(pointer.x - pressedAt_.x, pointer.y - pressedAt_.y) > kTapSlopPixels)
    armed_ = false;
  if (up || !Input::PointerHeld()) {
    bool tapped = armed_ && up && Canvas::Reaches(GetObject(), pointer);
    // Disarmed before the click, since a listener may destroy this button; no member is touched
    // afterwards.
    Disarm();
    if (tapped) Click();
    return;
  }
  ShowPressed(armed_);
}

void Button::Disarm() {
  armed_ = false;
  ShowPressed(false);
}

void Button::ShowPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  if (Image* look = GetObject().GetComponent<Image>()) look->pressedLook = pressed;
}

namespace {

// The three kinds are final: their exact class is all there is to ask, where a failed
// dynamic_cast would walk the class tree of every piece on the board at every tap.
bool IsPointerTarget(Component& component) {
  if (!component.Enabled()) return false;
  ComponentKind kind = component.Kind();
  if (kind == KindOf<Image>()) return static_cast<Image&>(component).raycastTarget;
  return kind == KindOf<Button>() || kind == KindOf<ScrollView>();
}

// Parents are visited before children and earlier siblings before later ones, so the last hit
// wins. An inactive object hides its whole subtree.
void HitWalk(Object& object, Vec2 point, const Widget*& topmost) {
  if (object.Destroyed() || !object.ActiveSelf()) return;
  for (const auto& component : object.Components())
    if (IsPointerTarget(*component)) {
      auto& widget = static_cast<Widget&>(*component);
      if (widget.ContainsCanvasPoint(point)) topmost = &widget;
    }
  for (const auto& child : object.Children()) HitWalk(*child, point, topmost);
}

struct HitCache {
  uint64_t frame = 0;  // Runtime::FrameSerial
  Vec2 point;
  // Guards the raw `widget` pointer, which is reused only while this reference still resolves.
  ObjectRef object;
  const Widget* widget = nullptr;
};
HitCache hitCache;

}  // namespace

const Widget* Canvas::HitTest(Vec2 point) {
  const Widget* topmost = nullptr;
  if (!Runtime::HasCurrent()) return nullptr;
  for (const auto& root : Runtime::Current().Roots()) HitWalk(*root, point, topmost);
  return topmost;
}

const Widget* Canvas::TopmostAt(Vec2 point) {
  HitCache& cache = hitCache;
  // All askers about one point in a frame share a single tree walk, and a miss is remembered too.
  // Changes to the tree later in that frame are not seen for the same point.
  bool same = cache.frame == Runtime::FrameSerial() && cache.point.x == point.x && cache.point.y == point.y &&
              (!cache.widget || cache.object.Get());
  if (!same) {
    cache.frame = Runtime::FrameSerial();
    cache.point = point;
    cache.widget = HitTest(point);
    cache.object = cache.widget ? ObjectRef(&cache.widget->GetObject()) : ObjectRef();
  }
  return cache.widget;
}

// A hit on a descendant counts: pressing a button inside a list reaches both the button and its
// ScrollView, while a target on top from another branch blocks both.
bool Canvas::Reaches(const Object& object, Vec2 point) {
  const Widget* topmost = TopmostAt(point);
  for (const Object* o = topmost ? &topmost->GetObject() : nullptr; o; o = o->Parent())
    if (o == &object) return true;
  return false;
}

void Canvas::ForceUpdateCanvases() { ScrollView::LayoutAll(); }

}  // namespace platform
