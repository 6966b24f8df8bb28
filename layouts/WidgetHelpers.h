// Small builders shared by the screen layouts: labels, pictures and buttons on the canvas.
#pragma once

#include <array>
#include <string>

#include "platform/core/Device.h"
#include "platform/core/Object.h"
#include "platform/widgets/Widgets.h"

namespace layouts {

struct Box {
  float x, y, w, h;
};

// The canvas' size in canvas pixels, and a box that covers all of it.
inline constexpr float kCanvasW = static_cast<float>(platform::kCanvasWidth);
inline constexpr float kCanvasH = static_cast<float>(platform::kCanvasHeight);
inline constexpr Box kWholeCanvas{0, 0, kCanvasW, kCanvasH};

template <class W>
W& Place(W& widget, Box box) {
  widget.x = box.x;
  widget.y = box.y;
  widget.w = box.w;
  widget.h = box.h;
  return widget;
}

inline platform::Image& AddImage(platform::Object& object, Box box, const char* sprite, platform::Color color = {}) {
  auto& image = Place(object.AddComponent<platform::Image>(), box);
  image.sprite = sprite ? platform::Assets::Sprite(sprite) : nullptr;
  image.color = color;
  return image;
}

inline platform::Text& AddText(platform::Object& object, Box box, std::string text, float fontPixels,
                               platform::Color color = {1, 1, 1, 1}, bool outline = true,
                               platform::TextAlign align = platform::TextAlign::Center) {
  auto& label = Place(object.AddComponent<platform::Text>(), box);
  label.text = std::move(text);
  label.fontPixels = fontPixels;
  label.color = color;
  label.outline = outline;
  label.align = align;
  return label;
}

// A pill button: its picture, the press area and a centred label child.
inline platform::Object& AddButton(platform::Object& parent, const std::string& name, Box box, const char* sprite,
                                   const std::string& caption) {
  platform::Object& object = parent.AddChild(name);
  AddImage(object, box, sprite);
  Place(object.AddComponent<platform::Button>(), box);
  platform::Object& label = object.AddChild("Label");
  AddText(label, {0, box.h * 0.08f, box.w, box.h * 0.72f}, caption, box.h * 0.36f, {1, 1, 1, 1}, false);
  return object;
}

// Three star slots on `row`: each an empty star with its golden star as a child, which the
// owner shows as the stars are earned. `golden` receives the golden ones, left to right.
inline void AddStarSlots(platform::Object& row, const std::array<Box, 3>& slots,
                         std::array<platform::Ref<platform::Image>, 3>& golden) {
  for (size_t i = 0; i < slots.size(); ++i) {
    platform::Object& slot = row.AddChild("Slot" + std::to_string(i));
    AddImage(slot, slots[i], "StarEmpty").raycastTarget = false;
    platform::Image& star = AddImage(slot.AddChild("Star"), {0, 0, slots[i].w, slots[i].h}, "Star");
    star.raycastTarget = false;
    golden[i] = &star;
  }
}

}  // namespace layouts
