// The frame loop's contract: hook order, destruction, references, routines and screen loads.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/FrameHooks.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/widgets/Widgets.h"
#include "platform/world/Camera.h"
#include "tests/support/GameFixture.h"

namespace {

// Drives a runtime frame by frame with small probe components, displays, an overlay and a sound
// device, and checks what ran, in which order and on which frame. Many probes append to this one
// list, so a test can compare a whole trace, and an extra or missing call fails it as surely as a
// misplaced one. The routine probes report through pointers to the test's own locals instead;
// those must be set after AddComponent and before the first frame, when OnStart launches the
// routine.
std::vector<std::string> events;

// Logs every hook it receives as "name:hook@frame".
class Recorder : public platform::Component {
 public:
  explicit Recorder(std::string label) : label_(std::move(label)) {}
  void OnCreate() override { Note("create"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnDestroy() override { Note("destroy"); }
  void OnApplicationQuit() override { Note("quit"); }

 private:
  // The stamp is the count of frames begun so far: a hook fired before the first RunFrames reads
  // @0, and one fired between two frames carries the number of the frame just run.
  void Note(const char* hook) {
    events.push_back(label_ + ":" + hook + "@" + std::to_string(platform::Time::FrameCount()));
  }
  std::string label_;
};

// Adds a component to a new object during its first per-frame step.
class Spawner : public platform::Component {
 public:
  void OnUpdate() override {
    // Without this guard each step would make another child, and the trace would hold more than
    // the one late component it expects.
    if (done_) return;
    done_ = true;
    platform::Runtime::Current().CreateObject("child").AddComponent<Recorder>("late");
  }

 private:
  bool done_ = false;
};

class RuntimeTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The list is shared by the tests in this file, so entries left by an earlier one have to go
    // before a full trace can be compared.
    events.clear();
  }
};

TEST_F(RuntimeTest, HooksRunInFrameOrderForLoadTimeAndLateObjects) {
  runtime->RegisterScreen("S", [](platform::Runtime& rt) {
    rt.CreateObject("a").AddComponent<Recorder>("a");
    rt.CreateObject("spawner").AddComponent<Spawner>();
  });
  runtime->StartFirstScreen("S");
  RunFrames(2);
  // Quit reaches every component before the first destroy hook runs, so the trace ends with both
  // quits and then both destroys, all still stamped with frame 2.
  runtime->Shutdown();
  // Made at load: created before frame 1, started and stepped in frame 1. Made during step 3 of
  // frame 1: created at once, not stepped in that pass, started and stepped in frame 2.
  std::vector<std::string> expected = {"a:create@0",   "a:start@1",  "a:update@1",    "late:create@1",
                                       "late:start@2", "a:update@2", "late:update@2", "a:quit@2",
                                       "late:quit@2",  "a:destroy@2", "late:destroy@2"};
  EXPECT_EQ(events, expected);
}

// A component held back from its first frame, by disabling it or deactivating its object,
// starts in the first frame after it is let go, however many frames passed without a start.
TEST_F(RuntimeTest, HeldBackComponentStartsOnTheFrameAfterItIsLetGo) {
  runtime->RegisterScreen("S", [](platform::Runtime& rt) {
    rt.CreateObject("a").AddComponent<Recorder>("disabled").SetEnabled(false);
    rt.CreateObject("b").AddComponent<Recorder>("hidden");
  });
  runtime->StartFirstScreen("S");
  // StartFirstScreen has already built the screen when it returns, so the object can be found and
  // hidden before any frame gives its component a chance to start.
  platform::Object* hidden = runtime->Find("b");
  hidden->SetActive(false);
  RunFrames(3);
  runtime->Find("a")->GetComponent<Recorder>()->SetEnabled(true);
  RunFrames(1);
  hidden->SetActive(true);
  RunFrames(1);
  // Frames 1 to 3 leave no entry at all. In frame 5 the start of one component comes before the
  // update of the other, because starting is a pass of its own that ends before the updates begin.
  std::vector<std::string> expected = {"disabled:create@0", "hidden:create@0", "disabled:start@4",
                                       "disabled:update@4", "hidden:start@5",   "disabled:update@5",
                                       "hidden:update@5"};
  EXPECT_EQ(events, expected);
}

TEST_F(RuntimeTest, DestructionAtOnceDeferredAndDelayed) {
  platform::Object& now = runtime->CreateObject("now");
  now.AddComponent<Recorder>("now");
  platform::Object& deferred = runtime->CreateObject("deferred");
  deferred.AddComponent<Recorder>("deferred");
  platform::Object& delayed = runtime->CreateObject("delayed");
  delayed.AddComponent<Recorder>("delayed");
  platform::ObjectRef deferredRef = &deferred, delayedRef = &delayed, nowRef = &now;
  RunFrames(1);
  // Drops the create, start and update entries of frame 1, so the next check can compare the whole
  // list with a single destroy.
  events.clear();

  // Runs the destroy hook and empties references inside the call, hence the stamp of frame 1 with
  // no further frame run. The plain Destroy below leaves its reference valid until the end of the
  // next frame.
  runtime->DestroyImmediate(&now);
  EXPECT_FALSE(nowRef);
  EXPECT_EQ(events, std::vector<std::string>{"now:destroy@1"});
  runtime->Destroy(&deferred);
  runtime->Destroy(&delayed, 0.5f);
  EXPECT_TRUE(deferredRef);
  RunFrames(1);  // frame 2: the deferred one goes at its end
  EXPECT_FALSE(deferredRef);
  EXPECT_TRUE(delayedRef);
  // The 0.5 s delay is still far from over, about thirty frames in all, so it is this second
  // request without a delay that removes the object at the end of frame 3.
  runtime->Destroy(&*delayedRef.Get());  // destroying twice is harmless
  RunFrames(1);
  EXPECT_FALSE(delayedRef);
  // Counts rather than searches, because two requests were made for the object and its destroy
  // hook may still run just once.
  EXPECT_EQ(std::count(events.begin(), events.end(), "delayed:destroy@3"), 1);
}

TEST_F(RuntimeTest, DelayedDestructionWakesOnTheFrameItsTimeComes) {
  platform::Object& piece = runtime->CreateObject("piece");
  platform::ObjectRef ref = &piece;
  runtime->Destroy(&piece, 0.15f);  // asked at time 0
  RunFrames(9);                      // frame 10 starts at 9/60 s = 0.15 s
  // The nine frames so far started at 0 to 8/60 s, about 0.133 s, which is short of the delay, so
  // the piece must still be there.
  EXPECT_TRUE(ref);
  RunFrames(1);
  EXPECT_FALSE(ref);
}

TEST_F(RuntimeTest, ChildrenGoWithTheirParentAndReferencesEmpty) {
  platform::Object& parent = runtime->CreateObject("parent");
  platform::Object& child = parent.AddChild("child");
  child.AddComponent<Recorder>("child");
  // Points at the component, not at its object, so the check below shows that component references
  // empty too when only an ancestor was destroyed.
  platform::Ref<Recorder> recorder = child.GetComponent<Recorder>();
  ASSERT_TRUE(recorder);
  runtime->DestroyImmediate(&parent);
  EXPECT_FALSE(recorder);
  EXPECT_EQ(events.back(), "child:destroy@0");
  RunFrames(1);  // memory reclaimed at the end of the frame: nothing dangles
  EXPECT_TRUE(runtime->Roots().empty());
}

class Waiter : public platform::Component {
 public:
  // Must be set before the first frame and outlive the routine, which writes through it without a
  // check.
  std::vector<int64_t>* wakes = nullptr;
  void OnStart() override { StartRoutine(Run()); }
  platform::Routine Run() {
    co_await platform::WaitSeconds{1.5};
    wakes->push_back(platform::Time::FrameCount());
    co_await platform::WaitFrame{};
    wakes->push_back(platform::Time::FrameCount());
    // Resumes within the frame already under way, which is why the last two entries share the
    // number 92.
    co_await platform::WaitEndOfFrame{};
    wakes->push_back(drawnBefore ? -platform::Time::FrameCount() : platform::Time::FrameCount());
  }
  bool drawnBefore = false;
};

class DrawProbe : public platform::Display {
 public:
  Waiter* waiter = nullptr;
  void Draw(const platform::DrawList&) override {
    if (waiter) waiter->drawnBefore = true;
  }
};

TEST_F(RuntimeTest, RoutineWaitsResumeOnTheRightFrame) {
  DrawProbe probe;
  // The new runtime is fully built before the assignment destroys the one from the fixture, so for
  // a moment two exist. It takes the fixture's input, clock and audio and swaps only the display.
  runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, &probe, &clock, &audio});
  std::vector<int64_t> wakes;
  auto& waiter = runtime->CreateObject("w").AddComponent<Waiter>();
  waiter.wakes = &wakes;
  probe.waiter = &waiter;
  RunFrames(95);
  // Started at time 0 (frame 1); 1.5 s later is the start of frame 91. The end-of-frame wait
  // resumes after that frame's drawing (a negative entry says the draw came first).
  EXPECT_EQ(wakes, (std::vector<int64_t>{91, 92, -92}));
}

class Looper : public platform::Component {
 public:
  int* destroyedLocals = nullptr;
  // Lives in the routine's frame, and since the loop in Run has no exit, its destructor can run
  // only when that frame is destroyed. The counter therefore tells how many times a routine was
  // freed.
  struct Guard {
    int* counter;
    ~Guard() { ++*counter; }
  };
  void OnStart() override { StartRoutine(Run()); }
  platform::Routine Run() {
    Guard guard{destroyedLocals};
    for (;;) co_await platform::WaitFrame{};
  }
};

TEST_F(RuntimeTest, RoutineIsCancelledWithItsObject) {
  int destroyedLocals = 0;
  platform::Object& object = runtime->CreateObject("looper");
  object.AddComponent<Looper>().destroyedLocals = &destroyedLocals;
  RunFrames(3);
  EXPECT_EQ(runtime->Routines().Count(), 1u);
  runtime->DestroyImmediate(&object);
  // Checked before another frame runs: the routine has to be freed within DestroyImmediate, not at
  // some later clean-up.
  EXPECT_EQ(destroyedLocals, 1);
  EXPECT_EQ(runtime->Routines().Count(), 0u);
  RunFrames(2);
}

// Counts its frames, and on the frame asked destroys its own object, then notes that the rest of
// that resume still ran.
class FrameCounter : public platform::Component {
 public:
  int frames = 0;
  // The default of -1 never matches, as frames is at least 1 when compared. A test that sets it
  // must set ranAfterDestroy as well, since that pointer is written right after the destruction.
  int destroyOnFrame = -1;
  bool* ranAfterDestroy = nullptr;
  int* destroyedLocals = nullptr;
  void OnStart() override { StartRoutine(Run()); }
  platform::Routine Run() {
    Looper::Guard guard{destroyedLocals};
    for (;;) {
      co_await platform::WaitFrame{};
      ++frames;
      if (frames == destroyOnFrame) {
        // The routine is still running inside the object it destroys, and the next statement reads
        // a member through this. Both the component's memory and the routine's frame therefore
        // have to last until the routine suspends again.
        platform::Runtime::Current().DestroyImmediate(&GetObject());
        *ranAfterDestroy = true;
      }
    }
  }
};

TEST_F(RuntimeTest, HidingAnObjectLeavesItsRoutinesRunningUntilItIsDestroyed) {
  int destroyedLocals = 0;
  platform::Object& parent = runtime->CreateObject("panel");
  platform::Object& object = parent.AddChild("item");
  auto& counter = object.AddComponent<FrameCounter>();
  counter.destroyedLocals = &destroyedLocals;
  RunFrames(3);
  // Started in frame 1 and resumed in frames 2 and 3, the counter stands at 2 here. Five more
  // frames with both the item and its parent hidden must bring it to 7.
  int before = counter.frames;
  parent.SetActive(false);
  object.SetActive(false);
  RunFrames(5);
  EXPECT_EQ(counter.frames, before + 5);
  EXPECT_EQ(runtime->Routines().Count(), 1u);
  EXPECT_EQ(destroyedLocals, 0);
  runtime->DestroyImmediate(&parent);
  EXPECT_EQ(destroyedLocals, 1);
  EXPECT_EQ(runtime->Routines().Count(), 0u);
}

TEST_F(RuntimeTest, RoutineThatDestroysItsOwnObjectFinishesThatResumeAndIsFreed) {
  int destroyedLocals = 0;
  bool ranAfterDestroy = false;
  platform::Object& object = runtime->CreateObject("self");
  auto& counter = object.AddComponent<FrameCounter>();
  counter.destroyedLocals = &destroyedLocals;
  counter.ranAfterDestroy = &ranAfterDestroy;
  counter.destroyOnFrame = 1;
  platform::Ref<FrameCounter> ref(&counter);
  RunFrames(2);  // started on frame 1, its first resume (frame 2) destroys the object
  EXPECT_TRUE(ranAfterDestroy);
  EXPECT_FALSE(ref.Get());
  EXPECT_EQ(destroyedLocals, 1);
  EXPECT_EQ(runtime->Routines().Count(), 0u);
  // Two more frames would show a second release of the routine's locals or a resume of a routine
  // that is gone.
  RunFrames(2);
  EXPECT_EQ(destroyedLocals, 1);
}

// Counts the widgets drawn in the last frame.
class WidgetCounter : public platform::Display {
 public:
  // Keeps the number from the last Draw, so a frame that is not drawn leaves the old count
  // standing. That is why each step below also changes a colour.
  size_t drawn = 0;
  void Draw(const platform::DrawList& list) override { drawn = list.widgets.size(); }
};

TEST_F(RuntimeTest, WidgetsBelowAnImageThatLeadsThemShowOnceItsFillReachesThem) {
  WidgetCounter display;
  runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, &display, &clock, &audio});
  platform::Object& panel = runtime->CreateObject("panel");
  auto& background = panel.AddComponent<platform::Image>();
  background.w = background.h = 100;
  background.childrenFollowFill = true;
  auto& text = panel.AddChild("title").AddComponent<platform::Text>();  // at the top
  text.text = "Score";
  text.y = 10;
  auto& icon = panel.AddChild("low").AddComponent<platform::Image>();  // its box's child, lower
  icon.y = 70;
  // Its place adds up from its own 5 and its parent's 70. Being lower, it shows one step before
  // that parent, so each widget is judged by its own position.
  auto& grandchild = icon.GetObject().AddChild("mark").AddComponent<platform::Image>();
  grandchild.y = 5;  // 75 from the top
  struct Step {
    float fill;
    size_t drawn;
  };
  // The fill climbs from the bottom of the 100-high panel. At 0.1 it reaches up to 90 and only the
  // panel draws; 0.27 reaches 73 and adds mark at 75; 0.3 reaches 70 and adds low; 0.95 reaches 5
  // and adds title at 10.
  for (Step step : {Step{0.1f, 1}, Step{0.27f, 2}, Step{0.3f, 3}, Step{0.95f, 4}}) {
    background.SetFillAmount(step.fill);
    icon.color.r = step.fill;  // a new picture each time, so the frame is drawn again
    RunFrames(1);
    EXPECT_EQ(display.drawn, step.drawn) << "fill " << step.fill;
  }
  // With the flag off, the same fill of 0.1 that left only the panel visible must now leave all
  // four widgets drawn.
  background.childrenFollowFill = false;
  background.SetFillAmount(0.1f);
  RunFrames(1);
  EXPECT_EQ(display.drawn, 4u);
}

TEST_F(RuntimeTest, ScreenLoadKeepsMarkedObjectsAndReplacesTheRest) {
  runtime->RegisterScreen("First", [](platform::Runtime& rt) {
    platform::Object& keeper = rt.CreateObject("keeper");
    keeper.AddComponent<Recorder>("keeper");
    rt.KeepAcrossLoads(keeper);
    rt.CreateObject("local").AddComponent<Recorder>("local");
  });
  runtime->RegisterScreen("Second", [](platform::Runtime& rt) { rt.CreateObject("fresh").AddComponent<Recorder>("fresh"); });
  runtime->StartFirstScreen("First");
  RunFrames(1);
  events.clear();
  // Only asks for the change; the swap happens in the next frame, so the local object's destroy
  // hook is stamped 2.
  runtime->LoadScreen("Second");
  RunFrames(1);
  EXPECT_EQ(runtime->ScreenName(), "Second");
  EXPECT_NE(runtime->Find("keeper"), nullptr);
  EXPECT_EQ(runtime->Find("local"), nullptr);
  EXPECT_NE(runtime->Find("fresh"), nullptr);
  EXPECT_NE(std::find(events.begin(), events.end(), "local:destroy@2"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "keeper:destroy@2"), events.end());
}

TEST_F(RuntimeTest, BackgroundLoadLetsTheScreenRunOneMoreFrame) {
  runtime->RegisterScreen("A", [](platform::Runtime& rt) { rt.CreateObject("a"); });
  runtime->RegisterScreen("B", [](platform::Runtime& rt) { rt.CreateObject("b"); });
  runtime->StartFirstScreen("A");
  // Asked for before frame 1, yet screen A still gets that whole frame and B takes over in the
  // second. A plain LoadScreen would have switched in the first.
  runtime->LoadScreenInBackground("B");
  RunFrames(1);
  EXPECT_EQ(runtime->ScreenName(), "A");
  RunFrames(1);
  EXPECT_EQ(runtime->ScreenName(), "B");
}

TEST_F(RuntimeTest, LoadsOfScreensThatDoNotExistNameWhatWasAskedFor) {
  runtime->RegisterScreen("A", [](platform::Runtime& rt) { rt.CreateObject("a"); });
  runtime->StartFirstScreen("A");
  runtime->LoadScreen("Nope");
  runtime->LoadScreenInBackground("Gone");
  runtime->LoadScreen(5);
  // Two frames, so that a background load would have had time to switch screens if the bad name
  // had been accepted.
  RunFrames(2);
  EXPECT_EQ(runtime->ScreenName(), "A");
  EXPECT_EQ(platform::Log::Lines(), (std::vector<std::string>{"screens: no screen named Nope", "screens: no screen named Gone",
                                                              "screens: no screen with index 5"}));
}

// A plain TEST without the fixture, because the fixture would create a runtime. It also relies on
// earlier tests in the same process having left no current runtime behind.
TEST(RuntimeWithout, ReachingTheRuntimeBeforeOneExistsSaysSo) {
  ASSERT_FALSE(platform::Runtime::HasCurrent());
  try {
    platform::Runtime::Current();
    FAIL() << "no exception";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "no runtime: the game's objects need a platform::Runtime to exist first");
  }
}

// The overlay, the display and the sound each log where in the frame they are called.
class PressWatcher : public platform::Component {
 public:
  void OnUpdate() override { events.push_back(platform::Input::PointerWentDown() ? "step saw a press" : "step saw nothing"); }
};

class SwallowingOverlay : public platform::FrameOverlay {
 public:
  void FilterInput(platform::InputState& input) override {
    events.push_back(input.pointerWentDown ? "overlay took the press" : "overlay saw nothing");
    // Clearing the flag in the frame's input state is what hides the press from the components
    // stepped later in that frame.
    input.pointerWentDown = false;
  }
  void AddOverlay(platform::DrawList& list) override {
    // The widget entry stores the index its image is about to get, so it has to be made before the
    // image is pushed. With the panel's image already at 0, that index is 1.
    list.widgets.push_back({false, static_cast<uint32_t>(list.images.size())});
    list.images.push_back({nullptr, 0, 0, 10, 10, {1, 0, 0, 1}, 1});
  }
};

class OrderDisplay : public platform::Display {
 public:
  void Draw(const platform::DrawList& list) override {
    // Calling back() needs at least one image in the list; the panel's own image provides it even
    // after the overlay is removed.
    events.push_back("draw " + std::to_string(list.widgets.size()) + " widgets, last red " +
                     (list.images.back().color.r == 1 ? "yes" : "no"));
  }
  void Present() override { events.push_back("present"); }
};

class OrderAudio : public platform::RecordingAudio {
 public:
  void EndFrame() override { events.push_back("sound end of frame"); }
};

TEST_F(RuntimeTest, OverlaysTakeInputFirstAndDrawLastThenTheSoundEndsTheFrame) {
  OrderDisplay display;
  OrderAudio sound;
  SwallowingOverlay overlay;
  runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, &display, &clock, &sound});
  runtime->AddOverlay(overlay);
  runtime->AddOverlay(overlay);  // once is enough
  platform::Object& panel = runtime->CreateObject("panel");
  panel.AddComponent<PressWatcher>();
  auto& image = panel.AddComponent<platform::Image>();
  image.w = image.h = 50;
  TapWorld(0, 0);
  RunFrames(1);
  // Two widgets are the panel's image and the overlay's. Had the second AddOverlay counted, the
  // overlay would have logged twice and a third widget would have been drawn.
  EXPECT_EQ(events, (std::vector<std::string>{"overlay took the press", "step saw nothing",
                                              "draw 2 widgets, last red yes", "present", "sound end of frame"}));
  events.clear();
  runtime->RemoveOverlay(overlay);
  TapWorld(0, 0);
  RunFrames(1);
  // The overlay filters input before the step, so if it were still registered its entry would be
  // at the front instead.
  EXPECT_EQ(events.front(), "step saw a press");
}

// A delivery registered once stays for the process: it listens only while a test asks it to.
bool deliveryListens = false;
void NoteDelivery() {
  if (deliveryListens) events.push_back(platform::Input::PointerWentDown() ? "delivery saw a press" : "delivery saw nothing");
}

class CameraDisplay : public platform::Display {
 public:
  void Draw(const platform::DrawList& list) override {
    events.push_back("seen from " + std::to_string(list.cameraCenter.x) + "," + std::to_string(list.cameraCenter.y) +
                     " at half height " + std::to_string(list.cameraHalfHeight));
  }
};

// What the folders above core do in a frame comes through core's hooks: a service's answers
// after the frame's input and before any step, the world seen from the main camera.
TEST_F(RuntimeTest, DeliveriesComeAfterTheInputAndTheWorldIsSeenFromTheMainCamera) {
  CameraDisplay display;
  runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, &display, &clock, &audio});
  platform::FrameHooks::DeliverInStepOne(&NoteDelivery);
  platform::FrameHooks::DeliverInStepOne(&NoteDelivery);  // once is enough
  deliveryListens = true;
  runtime->CreateObject("watcher").AddComponent<PressWatcher>();
  platform::Camera::Main().center = {1.5f, -2};
  platform::Camera::Main().halfHeight = 7;
  TapWorld(0, 0);
  RunFrames(1);
  deliveryListens = false;
  EXPECT_EQ(events, (std::vector<std::string>{"delivery saw a press", "step saw a press",
                                              "seen from 1.500000,-2.000000 at half height 7.000000"}));
}

// Step 2 walks the tree only when something may be ready to start; each way of becoming ready
// must still start the component on the next frame.
TEST_F(RuntimeTest, ComponentsReadyLaterStartOnTheNextFrame) {
  platform::Object& hidden = runtime->CreateObject("hidden");
  hidden.AddComponent<Recorder>("activated");  // created at once, hidden before it could start
  hidden.SetActive(false);
  auto& disabled = runtime->CreateObject("off").AddComponent<Recorder>("enabled");
  disabled.SetEnabled(false);
  platform::Object& parent = runtime->CreateObject("parent");
  // Hidden before the child exists, so even the child's create hook waits. It runs inside
  // SetActive(true) after frame 7, hence create@7, and the start follows in frame 8.
  parent.SetActive(false);
  parent.AddChild("child").AddComponent<Recorder>("under a parent");
  RunFrames(3);
  // Removes the create entries of the first two components. A create of the third made too early
  // would vanish here as well and then be missing from the expected list.
  events.clear();
  hidden.SetActive(true);
  RunFrames(2);
  disabled.SetEnabled(true);
  RunFrames(2);
  parent.SetActive(true);
  RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "activated:start@4", "activated:update@4", "activated:update@5",
                        "enabled:start@6", "activated:update@6", "enabled:update@6", "activated:update@7",
                        "enabled:update@7", "under a parent:create@7", "under a parent:start@8", "activated:update@8",
                        "enabled:update@8", "under a parent:update@8"}));
}

}  // namespace

namespace {
// Per-frame steps declared in the ways components declare them.
class PrivateStep : public platform::Component {
  // Private here, yet a virtual call through the base class still reaches it. Code outside the
  // class that names this member does not compile, so finding the override must not depend on
  // doing so.
  void OnUpdate() override { events.push_back("private"); }
};
class BaseStep : public platform::Component {
 public:
  void OnUpdate() override { events.push_back("base"); }
};
// Declares no step itself, so looking only at what this class adds would wrongly pass it by.
class InheritedStep : public BaseStep {};
class NoStep : public platform::Component {
 public:
  void OnStart() override { events.push_back("no step started"); }
};
}  // namespace

// Step 3 passes by only components whose class keeps the empty step: a private override or
// one inherited from a base between the class and Component is still a step.
TEST_F(RuntimeTest, PerFrameStepReachesEveryOverride) {
  runtime->RegisterScreen("S", [](platform::Runtime& rt) {
    platform::Object& object = rt.CreateObject("a");
    object.AddComponent<PrivateStep>();
    object.AddComponent<InheritedStep>();
    object.AddComponent<NoStep>();
  });
  runtime->StartFirstScreen("S");
  RunFrames(1);
  // The component without a step was added last but logs first, since every start comes before the
  // first step. The steps then follow the order in which the components were added.
  EXPECT_EQ(events, (std::vector<std::string>{"no step started", "private", "base"}));
  const auto& components = runtime->Find("a")->Components();
  EXPECT_EQ((std::vector<bool>{components[0]->Updates(), components[1]->Updates(), components[2]->Updates()}),
            (std::vector<bool>{true, true, false}));
}
