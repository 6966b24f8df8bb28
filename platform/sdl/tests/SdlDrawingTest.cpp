// Checks of the SDL device's drawing: offscreen frames of world sprites and widgets, drawn
// both as the desktop copies them and as the page batches them, and warm frames that allocate nothing.
#include "platform/sdl/tests/SdlTestSupport.h"
#include "platform/widgets/TextMetrics.h"

#include <string>
#include <vector>

using namespace platform;
using namespace sdl_test;

namespace {

INSTANTIATE_TEST_SUITE_P(Drawing, DrawnBothWays, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Batched" : "Copies"; });

TEST_P(DrawnBothWays, WorldSpritesGoThroughTheCamera) {
  list_.sprites.push_back(Sprite("Split", {0, 0}));    // canvas 200..280 x 360..440
  list_.sprites.push_back(Sprite("Split", {0, 3}));    // y up: 240 px higher
  Frame frame = Draw();
  ASSERT_EQ(frame.W(), kCanvasWidth);
  ASSERT_EQ(frame.H(), kCanvasHeight);
  ExpectColor(frame, 5, 5, kClear);
  ExpectColor(frame, 203, 400, kRed);
  ExpectColor(frame, 277, 400, kBlue);
  ExpectColor(frame, 196, 400, kClear);
  ExpectColor(frame, 284, 400, kClear);
  ExpectColor(frame, 240, 356, kClear);
  ExpectColor(frame, 240, 444, kClear);
  ExpectColor(frame, 210, 160, kRed);  // 400 - 3 * 80
  ExpectColor(frame, 210, 115, kClear);

  list_.sprites.clear();
  list_.cameraCenter = {1, 0};
  list_.sprites.push_back(Sprite("Split", {1, 0}));
  Frame moved = Draw();
  ExpectColor(moved, 203, 400, kRed);
  ExpectColor(moved, 277, 400, kBlue);
}

TEST_P(DrawnBothWays, ASpriteClippedAtAHeightShowsNothingAboveIt) {
  SpriteDraw clipped = Sprite("Split", {0, 0}, {2, 2});  // canvas 160..320 x 320..480
  clipped.clipAboveWorldY = 0.5f;                         // canvas row 360
  list_.sprites.push_back(clipped);
  SpriteDraw above = Sprite("Split", {0, 3});  // wholly above its clip: not drawn at all
  above.clipAboveWorldY = 1;
  list_.sprites.push_back(above);
  Frame frame = Draw();
  for (int y : {322, 340, 357}) ExpectColor(frame, 170, y, kClear);
  for (int y : {363, 400, 477}) ExpectColor(frame, 170, y, kRed);
  ExpectColor(frame, 210, 160, kClear);
  // Nothing else is clipped after it.
  list_.sprites.push_back(Sprite("Split", {0, 3}));
  Frame after = Draw();
  ExpectColor(after, 210, 160, kRed);
  ExpectColor(after, 170, 340, kClear);
}

TEST_P(DrawnBothWays, TurnsFlipsAndTints) {
  struct Case {
    const char* what;
    float rotation;
    Vec2 size;
    Color color;
    Rgb top, bottom, left, right;
  };
  const Rgb kHalf{153, 153, 153};  // white at half alpha over the clear colour
  const Case cases[] = {
      {"plain", 0, {1, 1}, {1, 1, 1, 1}, kRed, kBlue, kRed, kBlue},
      {"a quarter turn counter-clockwise puts the left side at the bottom", 90, {1, 1}, {1, 1, 1, 1}, kBlue, kRed, kBlue, kRed},
      {"a quarter turn clockwise puts it at the top", -90, {1, 1}, {1, 1, 1, 1}, kRed, kBlue, kRed, kBlue},
      {"negative width mirrors", 0, {-1, 1}, {1, 1, 1, 1}, kBlue, kRed, kBlue, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list_.sprites = {Sprite("Split", {0, 0}, c.size)};
    list_.sprites[0].rotationDegrees = c.rotation;
    Frame frame = Draw();
    if (c.rotation == 0) {
      ExpectColor(frame, 210, 400, c.left);
      ExpectColor(frame, 270, 400, c.right);
    } else {
      ExpectColor(frame, 240, 370, c.top);
      ExpectColor(frame, 240, 430, c.bottom);
    }
  }
  list_.sprites = {Sprite("White", {-1, 0}), Sprite("White", {0, 0}), Sprite("White", {1, 0})};
  list_.sprites[0].color = {0, 1, 0, 1};
  list_.sprites[1].color = {1, 1, 1, 0.5f};
  list_.sprites[2].color = {1, 1, 1, 0};
  Frame frame = Draw();
  ExpectColor(frame, 160, 400, {0, 255, 0});
  ExpectColor(frame, 240, 400, kHalf);
  ExpectColor(frame, 320, 400, kClear);
}

TEST_P(DrawnBothWays, LaterDrawsCoverEarlierOnesAndWidgetsCoverTheWorld) {
  list_.sprites = {Sprite("White", {0, 0}, {2, 2}), Sprite("Split", {0, 0})};
  AddImage({nullptr, 230, 390, 20, 20, {0, 1, 0, 1}, 1});
  AddImage({Assets::Sprite("White"), 240, 390, 10, 10, {1, 1, 1, 1}, 1});  // back to the first picture's texture
  Frame frame = Draw();
  ExpectColor(frame, 170, 400, {255, 255, 255});
  ExpectColor(frame, 210, 400, kRed);
  ExpectColor(frame, 235, 400, {0, 255, 0});
  ExpectColor(frame, 245, 395, {255, 255, 255});
}

// The page's point: pieces of several kinds, some cut at their row as they fall in, go to the
// GPU as one draw; only a turned piece under a clip needs a scissor of its own.
TEST_F(OffscreenDisplay, ABoardOfPiecesIsOneDraw) {
  Display().BatchDraws(true);
  for (int i = 0; i < 12; ++i) {
    SpriteDraw piece = Sprite(i % 2 ? "Split" : "White", {(i % 4) - 1.5f, (i / 4) - 1.0f}, {0.9f, 0.9f});
    if (i >= 8) piece.clipAboveWorldY = 1.0f;  // the top row is half hidden: canvas row 320
    list_.sprites.push_back(piece);
  }
  AddImage({nullptr, 0, 700, 480, 20, {0, 0, 0, 1}, 1});  // no texture: a draw of its own
  Display().Draw(list_);  // pictures made
  size_t before = Display().DrawRuns();
  Frame frame = Draw();
  EXPECT_EQ(Display().DrawRuns() - before, 2u);
  ExpectColor(frame, 240, 710, {0, 0, 0});
  ExpectColor(frame, 125, 315, kClear);  // a clipped White, above its row
  ExpectColor(frame, 125, 325, {255, 255, 255});
  ExpectColor(frame, 125, 400, {255, 255, 255});  // an unclipped one below

  list_.sprites[9].rotationDegrees = 30;
  before = Display().DrawRuns();
  Frame turned = Draw();
  EXPECT_EQ(Display().DrawRuns() - before, 4u);
  ExpectColor(turned, 125, 315, kClear);
  ExpectColor(turned, 200, 315, kClear);  // the turned one, clipped by a scissor
  ExpectColor(turned, 175, 324, kRed, 40);
  ExpectColor(turned, 225, 324, kBlue, 40);
}

TEST_P(DrawnBothWays, ImagesFillFromTheBottomUp) {
  AddImage({Assets::Sprite("White"), 100, 100, 100, 100, {1, 0, 0, 1}, 0.25f});  // rows 175..200
  AddImage({nullptr, 300, 100, 100, 100, {0, 0, 1, 1}, 0.5f});                   // rows 150..200
  AddImage({Assets::Sprite("White"), 100, 300, 100, 100, {1, 1, 1, 1}, 0});
  AddImage({nullptr, 300, 300, 100, 100, {0, 0, 1, 0.5f}, 1});
  AddImage({Assets::Sprite("Split"), 100, 500, 100, 100, {1, 1, 1, 1}, 1});
  Frame frame = Draw();
  ExpectColor(frame, 150, 170, kClear);
  ExpectColor(frame, 150, 180, kRed);
  ExpectColor(frame, 150, 198, kRed);
  ExpectColor(frame, 150, 203, kClear);
  ExpectColor(frame, 350, 145, kClear);
  ExpectColor(frame, 350, 155, kBlue);
  ExpectColor(frame, 150, 350, kClear);
  ExpectColor(frame, 350, 350, {26, 26, 153});
  ExpectColor(frame, 102, 550, kRed);
  ExpectColor(frame, 197, 550, kBlue);
  ExpectColor(frame, 97, 550, kClear);
  ExpectColor(frame, 203, 550, kClear);
}

TEST_P(DrawnBothWays, ArtDrawnAtAnotherAspectIsRasterisedAtThatShape) {
  // Square art in a 200 x 20 box: stretched after rasterising at 20 x 20, the bar would be a
  // purple smear; rasterised at 200 x 20 it is 8 px of blue with red right beside it.
  AddImage({Assets::Sprite("Bar"), 140, 100, 200, 20, {1, 1, 1, 1}, 1});
  AddImage({Assets::Sprite("BarNoViewBox"), 140, 200, 200, 20, {1, 1, 1, 1}, 1});
  list_.sprites = {Sprite("Bar", {0, 0}, {2.5f, 0.25f})};  // 200 x 20 canvas px at 140..340
  Frame frame = Draw();
  for (int y : {110, 210, 400}) {
    SCOPED_TRACE(y);
    ExpectColor(frame, 240, y, kBlue, 30);
    ExpectColor(frame, 232, y, kRed, 30);
    ExpectColor(frame, 248, y, kRed, 30);
    ExpectColor(frame, 142, y, kRed, 30);
    ExpectColor(frame, 338, y, kRed, 30);
  }
}

TEST_P(DrawnBothWays, TextSitsInItsBoxByAlignment) {
  static const std::string word = "Hi", twoLines = "Hi\nHi";
  const SDL_Rect box{40, 100, 400, 60};
  struct Case {
    TextAlign align;
    const std::string* text;
    bool outline;
  };
  SDL_Rect singleInk{};
  for (Case c : {Case{TextAlign::Left, &word, false}, Case{TextAlign::Center, &word, true},
                 Case{TextAlign::Right, &word, false}, Case{TextAlign::Center, &twoLines, false}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    list_.Clear();
    AddText({c.text, float(box.x), float(box.y), float(box.w), float(box.h), 24, {1, 1, 1, 1}, c.align, true, c.outline});
    Frame frame = Draw();
    SDL_Rect ink = frame.InkBox({0, 0, 480, 300}, kClear);
    ASSERT_GT(ink.w, 10);
    EXPECT_GE(ink.x, box.x - 3);
    EXPECT_LE(ink.x + ink.w, box.x + box.w + 3);
    EXPECT_NEAR(ink.y + ink.h / 2.0, box.y + box.h / 2.0, 5);
    if (c.align == TextAlign::Left) { EXPECT_LE(ink.x, box.x + 4); }
    if (c.align == TextAlign::Right) { EXPECT_GE(ink.x + ink.w, box.x + box.w - 4); }
    if (c.align == TextAlign::Center) { EXPECT_NEAR(ink.x + ink.w / 2.0, box.x + box.w / 2.0, 3); }
    if (c.text == &word && !c.outline) singleInk = ink;
    if (c.text == &twoLines) { EXPECT_GT(ink.h, singleInk.h * 18 / 10); }
    // The outline is dark; white text alone never goes darker than the background.
    bool dark = false;
    for (int y = ink.y; y < ink.y + ink.h; ++y)
      for (int x = ink.x; x < ink.x + ink.w; ++x) dark = dark || frame.At(x, y).r < 35;
    EXPECT_EQ(dark, c.outline);
  }
}

TEST_P(DrawnBothWays, WarmFramesMakeNoAllocationsOrNewTextures) {
  static const std::string score = "Score 100", level = "Level 3\nTarget 500";
  for (int i = 0; i < 20; ++i) {
    SpriteDraw s = Sprite(i % 2 ? "Split" : "White", {(i % 5) - 2.0f, (i / 5) - 2.0f}, {0.9f, 0.9f});
    s.rotationDegrees = i == 3 ? 20.0f : 0.0f;
    list_.sprites.push_back(s);
  }
  AddImage({Assets::Sprite("White"), 0, 0, 480, 80, {1, 0.8f, 0.9f, 1}, 1});
  AddImage({Assets::Sprite("Split"), 400, 10, 60, 60, {1, 1, 1, 1}, 0.6f});
  AddImage({nullptr, 0, 700, 480, 100, {0, 0, 0, 0.5f}, 1});
  AddText({&score, 0, 0, 480, 80, 30, {1, 1, 0, 1}, TextAlign::Center, true, true});
  AddText({&level, 0, 700, 480, 100, 20, {1, 1, 1, 1}, TextAlign::Left, false, false});
  for (int i = 0; i < 3; ++i) Display().Draw(list_);
  size_t sprites = Display().CachedSprites(), texts = Display().CachedTexts();
  long before = Allocations();
  for (int i = 0; i < 30; ++i) {
    list_.texts[0].color.a = 1.0f - i / 60.0f;  // a fade is a tint, not a new texture
    Display().Draw(list_);
    Display().Present();
  }
  if (kCountsAllocations) {
    EXPECT_EQ(Allocations() - before, 0);
  }
  EXPECT_EQ(Display().CachedSprites(), sprites);
  EXPECT_EQ(Display().CachedTexts(), texts);
}
// Layouts measure a label before it is drawn: the measure is the width the font draws, so a
// count placed by it neither runs past its room nor leaves a gap.
TEST_F(OffscreenDisplay, TextIsDrawnAsWideAsItIsMeasured) {
  for (const std::string text : {"126/101", "9999/9999", "41/27", "Score 1380"}) {
    for (bool bold : {true, false}) {
      SCOPED_TRACE(text + (bold ? " bold" : " regular"));
      list_.Clear();
      AddText({&text, 20, 100, 440, 60, 28, {1, 1, 1, 1}, TextAlign::Left, bold, false});
      SDL_Rect ink = Draw().InkBox({0, 0, 480, 300}, kClear);
      float measured = TextWidthPixels(text, 28, bold);
      EXPECT_LE(ink.w, measured + 1);
      EXPECT_GE(ink.w, measured * 0.9f);
    }
  }
}

}  // namespace
