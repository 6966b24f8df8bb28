// The scrolling list: dragging with a glide after the flick, the wheel and page keys, the bar's
// value at both ends, pages kept active only near the viewport, and taps on buttons in it.
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Widgets.h"
#include "tests/support/GameFixture.h"

namespace {

using platform::Object;
using Kind = platform::ScriptedInput::Event::Kind;

class ScrollViewTest : public GameFixture {
 protected:
  static constexpr float kW = platform::kCanvasWidth, kH = platform::kCanvasHeight;

  // A full-screen list of `pages` pages one canvas tall; a release button on page 0. A hidden
  // list waits, not even created, until its panel is shown.
  void Build(int pages, bool hidden = false) {
    Object& panel = runtime->CreateObject("List");
    if (hidden) panel.SetActive(false);
    view = &panel.AddComponent<platform::ScrollView>();
    view->w = kW;
    view->h = kH;
    view->contentHeight = kH * static_cast<float>(pages);
    Object& content = panel.AddChild("Content");
    auto& box = content.AddComponent<platform::Widget>();
    box.w = kW;
    box.h = view->contentHeight;
    for (int i = 0; i < pages; ++i) {
      Object& page = content.AddChild("Page" + std::to_string(i));
      auto& picture = page.AddComponent<platform::Image>();
      picture.y = kH * static_cast<float>(i);
      picture.w = kW;
      picture.h = kH;
    }
    Object& entry = content.Children()[0]->AddChild("Entry");
    auto& button = entry.AddComponent<platform::Button>();
    button.x = 190, button.y = 350, button.w = 100, button.h = 100;
    button.clickOnRelease = true;
    button.AddListener([this] { ++clicks; });
    Object& bar = panel.AddChild("Bar");
    scrollbar = &bar.AddComponent<platform::Scrollbar>();
    view->scrollbar = scrollbar;
    view->content = &content;
  }
  void Pointer(Kind kind, float x, float y, int64_t frame) {
    platform::ScriptedInput::Event event;
    event.frame = frame;
    event.kind = kind;
    event.canvas = {x, y};
    input.Add(event);
  }
  // Down at y0 on the next frame, moved evenly, released at y1 `frames` frames later.
  void Drag(float y0, float y1, int frames) {
    int64_t start = Frame() + 1;
    for (int step = 0; step <= frames; ++step) {
      Kind kind = step == 0 ? Kind::Down : (step == frames ? Kind::Up : Kind::Move);
      Pointer(kind, 240, y0 + (y1 - y0) * static_cast<float>(step) / static_cast<float>(frames), start + step);
    }
    RunFrames(frames + 1);
  }
  void Key(Kind kind, int wheelSteps = 0) {
    platform::ScriptedInput::Event event;
    event.frame = Frame() + 1;
    event.kind = kind;
    event.wheelSteps = wheelSteps;
    input.Add(event);
    RunFrames(1);
  }
  int ActivePages() {
    int active = 0;
    for (const auto& page : Find("Content")->Children()) active += page->ActiveSelf();
    return active;
  }
  Object* Find(const char* name) { return runtime->Find(name); }

  platform::ScrollView* view = nullptr;
  platform::Scrollbar* scrollbar = nullptr;
  int clicks = 0;
};

TEST_F(ScrollViewTest, ADragFollowsThePointerAndAFlickGlidesOnThenStops) {
  Build(10);
  RunFrames(1);
  Drag(600, 200, 20);
  float released = view->Offset();
  // The first pixels only tell a drag from a tap.
  EXPECT_NEAR(released, 400, platform::Button::kTapSlopPixels + 20);
  EXPECT_GT(view->GlideSpeed(), 1000);
  RunSeconds(0.5);
  EXPECT_GT(view->Offset(), released + 200);
  RunSeconds(4);
  EXPECT_EQ(view->GlideSpeed(), 0);
  float stopped = view->Offset();
  RunSeconds(0.5);
  EXPECT_EQ(view->Offset(), stopped);
  EXPECT_FLOAT_EQ(scrollbar->Value(), 1 - stopped / view->Range());
  EXPECT_FLOAT_EQ(Find("Content")->GetComponent<platform::Widget>()->y, -stopped);
  EXPECT_EQ(clicks, 0) << "a drag that starts on a button does not press it";
}

TEST_F(ScrollViewTest, AGlideAskedForTravelsAboutItsDistance) {
  Build(10);
  RunFrames(1);
  view->Glide(720);
  RunSeconds(0.2);
  EXPECT_GT(view->Offset(), 100);
  RunSeconds(5);
  EXPECT_NEAR(view->Offset(), 720, 15);
  EXPECT_EQ(view->GlideSpeed(), 0);
}

TEST_F(ScrollViewTest, ATapOnAButtonInTheListPressesItAndMovesNothing) {
  Build(3);
  RunFrames(1);
  Pointer(Kind::Tap, 240, 400, Frame() + 1);
  RunFrames(10);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(view->Offset(), 0);
  // Pressed, held still for a while, released: still a tap.
  Pointer(Kind::Down, 240, 400, Frame() + 1);
  Pointer(Kind::Up, 243, 402, Frame() + 30);
  RunFrames(31);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollViewTest, WheelAndPageKeysScrollAndTheValueStopsAtBothEnds) {
  Build(4);  // 3200 pixels, 2400 of range
  RunFrames(1);
  Key(Kind::Wheel, 3);
  EXPECT_FLOAT_EQ(view->Offset(), 3 * view->wheelStepPixels);
  Key(Kind::PageDown);
  EXPECT_FLOAT_EQ(view->Offset(), 3 * view->wheelStepPixels + 720);
  Key(Kind::PageUp);
  Key(Kind::Wheel, -100);
  EXPECT_EQ(scrollbar->Value(), 1);
  Key(Kind::Wheel, 100);
  EXPECT_EQ(scrollbar->Value(), 0);
  EXPECT_FLOAT_EQ(view->Offset(), 2400);
  scrollbar->SetValue(-0.5f);
  EXPECT_EQ(scrollbar->Value(), 0);
  scrollbar->SetValue(0.5f);
  platform::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(Find("Content")->GetComponent<platform::Widget>()->y, -1200) << "laid out at once";
}

TEST_F(ScrollViewTest, OnlyPagesNearTheViewportStayActive) {
  Build(1000);
  RunFrames(1);
  EXPECT_EQ(ActivePages(), 2);  // the first page, and the next one within the margin
  scrollbar->SetValue(0.5f);
  RunFrames(1);
  EXPECT_LE(ActivePages(), 3);
  float offset = view->Offset();
  for (const auto& page : Find("Content")->Children()) {
    auto* box = page->GetComponent<platform::Widget>();
    bool near = box->y + box->h > offset - view->cullMarginPixels && box->y < offset + kH + view->cullMarginPixels;
    EXPECT_EQ(page->ActiveSelf(), near) << page->name;
  }
  // A hidden page's entry is found, scrolled to and shown when a script names it.
  Object* entry = platform::ScrollView::Reveal("Entry");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->ActiveInHierarchy());
  EXPECT_TRUE(entry->GetComponent<platform::Widget>()->CanvasBox().top >= 0);
}

// A page brought in mid-frame (the list shown, or scrolled far at once) is drawn that same
// frame, so its start steps must have run already, not wait for the next frame's.
TEST_F(ScrollViewTest, APageBroughtInIsStartedAtOnce) {
  Build(10, true);
  RunFrames(1);
  Object& panel = *runtime->Roots().back();
  Object& content = *panel.FindChild("Content");
  auto started = [&content](const char* page) { return content.FindChild(page)->GetComponent<platform::Image>()->Started(); };
  EXPECT_FALSE(started("Page0"));
  panel.SetActive(true);  // as a tap in step 3 shows the list
  EXPECT_TRUE(started("Page0"));
  EXPECT_TRUE(content.FindChild("Page0")->FindChild("Entry")->GetComponent<platform::Button>()->Started());
  EXPECT_FALSE(started("Page9"));
  scrollbar->SetValue(0);
  view->Layout();  // as a jump asked for in a routine lays out before the draw
  EXPECT_TRUE(started("Page9"));
  EXPECT_TRUE(started("Page8"));
  EXPECT_FALSE(started("Page5"));  // never near
}

TEST_F(ScrollViewTest, APressLandsOnlyOnTheTopmostWidget) {
  Build(3);
  int under = 0;
  Object& button = runtime->CreateObject("Under");
  auto& press = button.AddComponent<platform::Button>();
  press.x = 0, press.y = 0, press.w = 200, press.h = 200;
  press.AddListener([&under] { ++under; });
  Object& cover = runtime->CreateObject("Cover");
  auto& veil = cover.AddComponent<platform::Image>();
  veil.w = kW, veil.h = 100;
  veil.color.a = 0;  // invisible, yet it takes the press
  RunFrames(1);
  Pointer(Kind::Tap, 50, 50, Frame() + 1);
  RunFrames(1);
  EXPECT_EQ(under, 0);
  Pointer(Kind::Tap, 50, 150, Frame() + 1);
  RunFrames(1);
  EXPECT_EQ(under, 1);
  veil.raycastTarget = false;
  Pointer(Kind::Tap, 50, 50, Frame() + 1);
  RunFrames(1);
  EXPECT_EQ(under, 2);
}

// Records the widgets' draws of the last frame drawn.
class ImageProbe : public platform::Display {
 public:
  std::vector<platform::ImageDraw> images;
  void Draw(const platform::DrawList& list) override { images = list.images; }
};

TEST_F(ScrollViewTest, AButtonActsOnReleaseOnItLooksPressedWhileHeldAndSlidingOffCancels) {
  ImageProbe probe;
  runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, &probe, &clock, &audio});
  int clicks = 0;
  Object& object = runtime->CreateObject("Button");
  auto& look = object.AddComponent<platform::Image>();
  look.x = 100, look.y = 100, look.w = 100, look.h = 60;
  look.color = {1, 0.5f, 0.5f, 1};
  auto& button = object.AddComponent<platform::Button>();
  button.x = 100, button.y = 100, button.w = 100, button.h = 60;
  button.AddListener([&clicks] { ++clicks; });
  RunFrames(1);
  ASSERT_EQ(probe.images.size(), 1u);
  const platform::ImageDraw resting = probe.images[0];

  struct Step {
    Kind kind;
    float x, y;
    int clicks;    // after the frame
    bool pressed;  // drawn pressed in that frame
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"press, hold, release on it", {{Kind::Down, 150, 130, 0, true}, {Kind::Move, 160, 140, 0, true},
                                      {Kind::Up, 160, 140, 1, false}}},
      {"slid off and back before the release", {{Kind::Down, 150, 130, 0, true}, {Kind::Move, 250, 130, 0, false},
                                               {Kind::Move, 150, 130, 0, false}, {Kind::Up, 150, 130, 0, false}}},
      {"released off it", {{Kind::Down, 150, 130, 0, true}, {Kind::Up, 300, 400, 0, false}}},
      {"pressed elsewhere, released on it", {{Kind::Down, 300, 400, 0, false}, {Kind::Up, 150, 130, 0, false}}},
      {"a tap within one frame", {{Kind::Tap, 150, 130, 1, false}}},
  };
  for (const Case& c : cases) {
    clicks = 0;
    for (const Step& step : c.steps) {
      Pointer(step.kind, step.x, step.y, Frame() + 1);
      RunFrames(1);
      EXPECT_EQ(clicks, step.clicks) << c.what;
      EXPECT_EQ(button.Pressed(), step.pressed) << c.what;
      if (step.pressed) {
        EXPECT_LT(probe.images[0].color.g, resting.color.g) << c.what << ": darker while held";
        EXPECT_GT(probe.images[0].y, resting.y) << c.what << ": sunk while held";
      } else {
        EXPECT_EQ(probe.images[0], resting) << c.what;
      }
    }
  }
}

}  // namespace
