// The runtime: the object tree of the current screen, the screens, destruction, routines,
// and the frame loop.
//
// One frame, in order (Frame() makes exactly these calls):
//  1. Read input.            The frame's taps and keys are fixed before any component looks;
//                            overlays (a full-screen advert) may take a press first; the
//                            answers of services that are due (FrameHooks) arrive here too,
//                            like events.
//  2. Start steps.           Components that have not started, so every component has started
//                            before its first per-frame step. A component added during step 3
//                            or later gets its creation step at once and starts next frame
//                            (unless started at once with StartNow, as a list's new page is).
//  3. Per-frame steps,       in tree order; objects added during the pass are not stepped.
//  4. Resume routines        whose wait is over; routines started in this pass wait for the
//                            next. A one-frame wait begun in step 3 of frame N resumes in step 4
//                            of frame N + 1. All routines of a frame see the same time.
//  5. Due destructions:      deferred ones, and delayed ones whose time has come. After the
//                            routines, so a routine waking at the same moment still sees them.
//                            A destroy asked for during steps 3 and 4 runs here.
//  6. Pending screen load.   After the destructions, so the old screen ends in a settled state.
//                            A load asked for in steps 3 to 5 replaces the screen here.
//  7. Draw (overlays on top), then resume end-of-frame routines (a capture sees the frame
//     just drawn), present, then the audio's end of frame (after the frame's sound calls).
//     The draw list is built every frame, but a frame whose list shows the same as the last
//     one drawn is neither drawn nor presented, unless the display lost its picture, a
//     routine waits for the end of this frame (a capture), or a redraw was asked for.
//     Logic never depends on whether a frame was drawn; a step that another follows at once
//     (the window catching up with real time) draws nothing.
//  8. Advance time by the frame time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/Object.h"
#include "platform/core/PictureMemory.h"
#include "platform/core/Routine.h"
#include "platform/core/Templates.h"

namespace platform {

class Runtime {
 public:
  explicit Runtime(Devices devices);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime of this process (one at a time). Throws std::logic_error, saying so, when no
  // runtime exists.
  static Runtime& Current();
  static bool HasCurrent();

  // --- Objects ---
  // A new root object of the current screen, active; its components are created as added.
  Object& CreateObject(std::string name);
  // A fresh object built by the template, placed at `position`, creation steps run after the
  // whole object is built.
  Object& Instantiate(const Template& source, Vec3 position);
  // Destroys at the end of this frame (step 5), or `delaySeconds` of game time from now.
  void Destroy(Object* object, float delaySeconds = 0);
  // Destroys now: hooks run and references empty before this returns.
  void DestroyImmediate(Object* object);
  // The object's root survives screen loads.
  void KeepAcrossLoads(Object& object);
  // The first active object with this name, depth-first over the roots; nullptr if none.
  Object* Find(std::string_view name) const;
  const std::vector<std::unique_ptr<Object>>& Roots() const { return roots_; }
  // Sends `method` to the first active object named `objectName` (Object::SendMessage). False,
  // with a log line, when there is no such object or nothing on it has the method.
  bool SendMessage(std::string_view objectName, std::string_view method);

  // While building (a screen layout or a template), creation steps wait until the build ends.
  bool Building() const { return buildDepth_ > 0; }
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  // Runtime only: a component was added to `object` during a build; it is created at EndBuild.
  void DeferCreation(Object& object) { deferredCreation_.push_back(&object); }

  // --- Screens ---
  // Registers a screen layout; indexes follow registration order from 0.
  void RegisterScreen(std::string name, std::function<void(Runtime&)> build);
  // Replaces the current screen in step 6 of this frame.
  void LoadScreen(std::string_view name);
  void LoadScreen(int index);
  // Lets the current screen run one more frame, then replaces it (step 6 of the next frame).
  void LoadScreenInBackground(std::string_view name);
  // Start-up: builds the first screen now, before frame 1.
  void StartFirstScreen(std::string_view name);
  const std::string& ScreenName() const { return screenName_; }
  int ScreenIndex() const { return screenIndex_; }
  int ScreenIndexOf(std::string_view name) const;

  // --- Frames ---
  // One logic step of 1/60 s (on the window and the page: as many as real time asks, see
  // StepPacer). `draw` false: another step follows at once, so step 7 builds no picture
  // (unless a capture waits for this frame's end); end-of-frame routines and the audio's end
  // of frame still run. Logic is the same either way.
  void Frame(bool draw = true);
  // Counts the frames begun by every runtime of the process: per-frame caches key on it, so
  // that a frame of a new runtime is never taken for one of an old one with the same number.
  static uint64_t FrameSerial() { return frameSerial_; }
  // Runtime only: a component was created or enabled, or an object activated, so some
  // component may await its start step (step 2 of the next frame looks).
  void NoteStartMayBeDue() { startsMayBeDue_ = true; }
  // Runs at once the start steps still due in the active part of `object`'s subtree, in tree
  // order, instead of in step 2 of the next frame. For parts brought into view mid-frame (a
  // list's page scrolled in) that must be complete in the frame they are first drawn; being
  // started, their components also take their per-frame step if the step-3 walk reaches them.
  void StartNow(Object& object);
  bool QuitRequested() const;
  void RequestQuit() { quitRequested_ = true; }
  // Application-quit hooks, then every object is destroyed.
  void Shutdown();

  // Lays `overlay` over every frame from the next one on, in the order added; it must outlive
  // the runtime or be removed first. Adding it twice changes nothing.
  void AddOverlay(FrameOverlay& overlay);
  void RemoveOverlay(FrameOverlay& overlay);

  // Step 7 of this frame draws even if the picture is unchanged.
  void RequestRedraw() { redrawRequested_ = true; }
  // Frames drawn and presented so far (frames whose picture did not change are not).
  int64_t FramesDrawn() const { return framesDrawn_; }

  RoutineScheduler& Routines() { return routines_; }
  const Devices& GetDevices() const { return devices_; }

 private:
  struct Screen {
    std::string name;
    std::function<void(Runtime&)> build;
  };
  struct PendingDestroy {
    ObjectRef object;
    Ticks due;
  };
  // A component with a per-frame step, in an object the walk of step 3 enters.
  struct Step {
    Object* object;
    Component* component;
    size_t index;  // in object->Steppers()
  };

  void ReadInput();
  void RunStartSteps();
  void RunFrameSteps();
  void ListSteps();
  void ListSteps(Object& object);
  void StepOnAfter(Object& object, size_t index);
  void RunDueDestructions();
  void ApplyPendingScreenLoad();
  void DrawFrame(bool draw);
  void BuildDrawList();
  bool DrawIfChanged();
  void AdvanceTime();
  void Reclaim();
  void BuildScreen(int index);

  static inline uint64_t frameSerial_ = 0;
  Devices devices_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<PendingDestroy> pendingDestroys_;
  std::vector<Object*> deferredCreation_;
  std::vector<Step> steps_;
  uint64_t stepListVersion_ = 0;  // Object::TreeVersion() when steps_ was listed
  std::vector<Screen> screens_;
  std::vector<FrameOverlay*> overlays_;
  RoutineScheduler routines_;
  DrawList drawList_;
  PictureMemory picture_;
  int64_t framesDrawn_ = 0;
  bool redrawRequested_ = false;
  std::string screenName_;
  int screenIndex_ = -1;
  int pendingScreen_ = -1;
  int pendingScreenFramesLeft_ = 0;
  int buildDepth_ = 0;
  bool quitRequested_ = false;
  bool startsMayBeDue_ = true;
  bool somethingDestroyed_ = false;
  Ticks nextFrameTicks_ = kSixtiethOfASecond;
};

// Shorthands used all over the game.
inline void Destroy(Object* object, float delaySeconds = 0) { Runtime::Current().Destroy(object, delaySeconds); }
inline void DestroyImmediate(Object* object) { Runtime::Current().DestroyImmediate(object); }
inline Object& Instantiate(const Template& source, Vec3 position) {
  return Runtime::Current().Instantiate(source, position);
}

}  // namespace platform
