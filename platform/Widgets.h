// Widgets on the 480 x 800 canvas: text labels, images (with a fill amount) and buttons.
// A widget's box is relative to the nearest ancestor widget's box, or to the canvas.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"

namespace platform {

// A box on the canvas in canvas pixels: top-left corner and size.
struct CanvasRect {
  float left = 0, top = 0, width = 0, height = 0;
  Vec2 Center() const { return {left + width / 2, top + height / 2}; }
};

class Widget : public Component {
 public:
  float x = 0, y = 0, w = 0, h = 0;  // canvas pixels: top-left corner and size

  // The box in absolute canvas pixels, read now.
  CanvasRect CanvasBox() const;
  bool ContainsCanvasPoint(Vec2 point) const;
};

class Text : public Widget {
 public:
  Text() { draws_ = true; }
  std::string text;
  float fontPixels = 24;
  Color color;
  TextAlign align = TextAlign::Center;
  bool bold = true;
  bool outline = false;

  void Draw(DrawList& list) override;
};

class Image : public Widget {
 public:
  Image() { draws_ = true; }
  const SpriteAsset* sprite = nullptr;  // nullptr draws a plain rectangle of `color`
  Color color;
  // How much of the picture shows, from the bottom up; kept between 0 and 1.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

  void Draw(DrawList& list) override;

 private:
  float fillAmount_ = 1;
};

// Presses with the pointer: a pointer that goes down inside the box of an active, enabled,
// interactable button calls its listeners in step 3 of that frame.
class Button : public Widget {
 public:
  bool interactable = true;
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Calls the listeners as a press would (scripted clicks use this).
  void Click();

  void OnUpdate() override;

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace platform
