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
  // False while an ancestor image whose children follow its fill has not yet filled up to this
  // widget's top edge: such a widget is not drawn. Read at any time (a sound that goes with a
  // widget's appearance waits for it).
  bool RevealedByAncestors() const;

 protected:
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

class Image final : public Widget {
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
  // The widgets below it show only once its fill (from the bottom up) has reached their top
  // edge: a panel's contents appear with the panel, never in front of what it is yet to cover.
  bool childrenFollowFill = false;
  // Set by a button on the same object while it is held down: drawn darker and sunk a little.
  bool pressedLook = false;
  static constexpr float kPressedShade = 0.78f;
  static constexpr float kPressedSinkPixels = 3;
  // How much of the picture shows, from the bottom up; kept between 0 and 1.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

  void Draw(DrawList& list) override;

 private:
  float fillAmount_ = 1;
};

// Presses with the pointer, as on a phone: a pointer that goes down on an active, enabled,
// interactable button (nothing drawn above it at that point) arms it and shows it pressed; it
// calls its listeners in step 3 of the frame in which the pointer is released still on it (a
// tap within one frame clicks in that frame). Sliding off cancels the press. A button in a
// scrolling list is also cancelled once the pointer moves a few pixels, so that a drag that
// starts on it scrolls the list.
class Button final : public Widget {
 public:
  bool interactable = true;
  bool clickOnRelease = false;  // in a scrolling list: a drag cancels the press
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Calls the listeners as a press would (scripted clicks use this).
  void Click();

  void OnUpdate() override;

  // True while the pointer that went down on it is held on it.
  bool Pressed() const { return pressed_; }

  // Canvas pixels a press may move and still count as a tap on a button in a scrolling list.
  static constexpr float kTapSlopPixels = 10;

 private:
  void Disarm();
  void ShowPressed(bool pressed);  // the look of the image on the same object

  std::vector<std::function<void()>> listeners_;
  bool armed_ = false;  // pressed here and not slid off yet
  bool pressed_ = false;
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
