// Widgets on the 480 x 800 canvas: text labels, images (with a fill amount and a tint) and
// buttons. A widget's box is relative to the nearest ancestor widget's box, or to the canvas.
// A press lands on one widget: the topmost image or button under the pointer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Texture.h"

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
  // Places the box's centre at `pixels` from the centre of the parent widget's box (or of the
  // canvas), x to the right and y up, as layouts are authored; the size stays.
  void SetLocalPosition(Vec2 pixels);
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
  // A picture made at run time (a captured screen), shown in place of `sprite` when set.
  std::shared_ptr<const TextureSprite> picture;
  Color color;                          // tint: multiplies the picture; alpha 0 hides it
  bool raycastTarget = true;            // presses on it stop here (also when transparent)
  // Resolution of the rasterised picture relative to its drawn size: soft, large art (the map)
  // looks the same at 0.5 and costs a quarter of the time to rasterise.
  float detail = 1;
  // How much of the picture shows, from the bottom up; kept between 0 and 1.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

  void Draw(DrawList& list) override;

 private:
  float fillAmount_ = 1;
};

// Presses with the pointer: a pointer that goes down on an active, enabled, interactable
// button (nothing drawn above it at that point) calls its listeners in step 3 of that frame.
// A button in a scrolling list clicks on release instead, and only if the pointer stayed
// within a few pixels, so that a drag that starts on it scrolls the list.
class Button : public Widget {
 public:
  bool interactable = true;
  bool clickOnRelease = false;
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Calls the listeners as a press would (scripted clicks use this).
  void Click();

  void OnUpdate() override;

  // Canvas pixels a press may move and still count as a tap on a release button.
  static constexpr float kTapSlopPixels = 10;

 private:
  std::vector<std::function<void()>> listeners_;
  bool armed_ = false;  // release buttons: pressed here and not dragged away yet
  Vec2 pressedAt_;
};

// The widget layer as a whole.
class Canvas {
 public:
  // The widget a press at `point` lands on this frame: the last one in draw order among the
  // active images with raycastTarget and the buttons whose box holds the point; nullptr if
  // none. Asked once per frame and point, so every button sees the same answer.
  static const Widget* TopmostAt(Vec2 point);
  // Like TopmostAt, but read from the tree as it is now (state dumps).
  static const Widget* HitTest(Vec2 point);
  // True if a press at `point` lands on `object` or on one of its descendants.
  static bool Reaches(const Object& object, Vec2 point);
  // Brings every scroll view's layout up to date now, so that a change made after the
  // per-frame steps is drawn in this same frame.
  static void ForceUpdateCanvases();
};

}  // namespace platform
