// Widget boxes, their draw entries, and button presses.
#include "platform/Widgets.h"

#include "platform/Input.h"
#include "platform/Object.h"

namespace platform {

void Widget::CanvasBox(float& left, float& top, float& width, float& height) const {
  left = x;
  top = y;
  width = w;
  height = h;
  for (const Object* parent = GetObject().Parent(); parent; parent = parent->Parent()) {
    if (const Widget* widget = parent->GetComponent<Widget>()) {
      left += widget->x;
      top += widget->y;
    }
  }
}

bool Widget::ContainsCanvasPoint(Vec2 point) const {
  float left, top, width, height;
  CanvasBox(left, top, width, height);
  return point.x >= left && point.x <= left + width && point.y >= top && point.y <= top + height;
}

void Text::Draw(DrawList& list) {
  if (text.empty() || color.a <= 0) return;
  TextDraw draw;
  CanvasBox(draw.x, draw.y, draw.w, draw.h);
  draw.text = &text;
  draw.fontPixels = fontPixels;
  draw.color = color;
  draw.align = align;
  draw.bold = bold;
  draw.outline = outline;
  list.widgets.push_back({true, static_cast<uint32_t>(list.texts.size())});
  list.texts.push_back(draw);
}

void Image::Draw(DrawList& list) {
  if (color.a <= 0 || fillAmount_ <= 0) return;
  ImageDraw draw;
  CanvasBox(draw.x, draw.y, draw.w, draw.h);
  draw.sprite = sprite;
  draw.color = color;
  draw.fillAmount = fillAmount_;
  list.widgets.push_back({false, static_cast<uint32_t>(list.images.size())});
  list.images.push_back(draw);
}

void Button::Click() {
  // A listener may load a screen or remove listeners: call a copy of the list.
  auto listeners = listeners_;
  for (auto& listener : listeners) listener();
}

void Button::OnUpdate() {
  if (interactable && Input::PointerWentDown() && ContainsCanvasPoint(Input::PointerPosition())) Click();
}

}  // namespace platform
