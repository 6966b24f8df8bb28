// Where the canvas sits in windows of every shape, and taps mapped back onto it.
#include "platform/widgets/Letterbox.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Each case fits the canvas into one output size, then sends both corners and the centre out to
// output pixels and back, once as a mouse position and once as a touch.
TEST(LetterboxTest, FitsTheCanvasAndMapsPointsBack) {
  struct Case {
    int outputW, outputH, windowW, windowH;
    float scale, offsetX, offsetY;
  };
  // The canvas is 480 by 800. In 800 by 600 the height decides: 600 / 800 = 0.75, the width
  // becomes 360, and (800 - 360) / 2 = 220 is left on each side.
  const Case cases[] = {
      {480, 800, 480, 800, 1, 0, 0},
      {800, 800, 800, 800, 1, 160, 0},
      {800, 600, 800, 600, 0.75f, 220, 0},
      {480, 1000, 480, 1000, 1, 0, 100},
      {960, 1600, 480, 800, 2, 0, 0},  // high DPI: output pixels are twice the window's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.outputW) + "x" + std::to_string(c.outputH));
    Letterbox box = Letterbox::Fit(c.outputW, c.outputH, c.windowW, c.windowH);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);
    // Output pixels per window unit, 960 / 480 = 2 in the high DPI case. Mouse positions come in
    // window units, hence the division below.
    float perWindow = static_cast<float>(c.outputW) / c.windowW;
    for (Vec2 canvas : {Vec2{0, 0}, Vec2{240, 400}, Vec2{480, 800}}) {
      Vec2 mouse = box.WindowToCanvas(box.OutputX(canvas.x) / perWindow, box.OutputY(canvas.y) / perWindow);
      EXPECT_NEAR(mouse.x, canvas.x, 0.01f);
      EXPECT_NEAR(mouse.y, canvas.y, 0.01f);
      // Touch positions are fractions of the output size from 0 to 1, so here each axis is divided
      // by its own full length.
      Vec2 touch = box.TouchToCanvas(box.OutputX(canvas.x) / c.outputW, box.OutputY(canvas.y) / c.outputH);
      EXPECT_NEAR(touch.x, canvas.x, 0.01f);
      EXPECT_NEAR(touch.y, canvas.y, 0.01f);
    }
  }
}

}  // namespace
