// Widget boxes, their draw entries, and button presses.
#include "platform/Widgets.h"

#include "platform/Input.h"
#include "platform/Object.h"

namespace platform {

// Every ancestor widget adds its offset, and objects without a widget add nothing: x 5 inside x 20
// inside x 100 gives left 125. Width and height stay the widget's own.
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

// Edges count as inside, so a point on the border of two touching boxes hits both.
bool Widget::ContainsCanvasPoint(Vec2 point) const {
  CanvasRect box = CanvasBox();
  return point.x >= box.left && point.x <= box.left + box.width && point.y >= box.top &&
         point.y <= box.top + box.height;
}

void Text::Draw(DrawList& list) {
  if (text.empty() || color.a <= 0) return;
  TextDraw draw;
  CanvasRect box = CanvasBox();
  draw.x = box.left;
  draw.y = box.top;
  draw.w = box.width;
  draw.h = box.height;
  // Only a pointer goes into the list, so this string must stay alive and unchanged until the list
  // has been drawn.
  draw.text = &text;
  draw.fontPixels = fontPixels;
  draw.color = color;
  draw.align = align;
  draw.bold = bold;
  draw.outline = outline;
  // The entry holds the index the text is about to get, so it goes in before texts grows.
  list.widgets.push_back({true, static_cast<uint32_t>(list.texts.size())});
  list.texts.push_back(draw);
}

void Image::Draw(DrawList& list) {
  if (color.a <= 0 || fillAmount_ <= 0) return;
  ImageDraw draw;
  CanvasRect box = CanvasBox();
  draw.x = box.left;
  draw.y = box.top;
  draw.w = box.width;
  draw.h = box.height;
  draw.sprite = sprite;
  draw.color = color;
  draw.fillAmount = fillAmount_;
  list.widgets.push_back({false, static_cast<uint32_t>(list.images.size())});
  list.images.push_back(draw);
}

void Button::Click() {
  // A listener may load a screen or remove listeners: call a copy of the list.
  auto listeners = listeners_;
  // Listeners added by a listener first run at the next click.
  for (auto& listener : listeners) listener();
}

void Button::OnUpdate() {
  if (interactable && Input::PointerWentDown() && ContainsCanvasPoint(Input::PointerPosition())) Click();
}

}  // namespace platform
