// The frame loop and the tree operations behind it.
#include "platform/core/Runtime.h"

#include <stdexcept>

#include <algorithm>

#include "platform/core/FrameHooks.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
Runtime* current = nullptr;

// Walks the active part of the tree; index loops because steps may add objects and components.
template <class Visit>
void WalkActive(Object& object, Visit& visit) {
  if (object.Destroyed() || !object.ActiveSelf()) return;
  const auto& components = object.Components();
  for (size_t i = 0; i < components.size() && !object.Destroyed(); ++i) visit(*components[i]);
  const auto& children = object.Children();
  for (size_t i = 0; i < children.size() && !object.Destroyed(); ++i) WalkActive(*children[i], visit);
}

template <class Visit>
void WalkRoots(const std::vector<std::unique_ptr<Object>>& roots, Visit visit) {
  for (size_t i = 0; i < roots.size(); ++i) WalkActive(*roots[i], visit);
}

void StepIfDue(Component& component) {
  if (component.Enabled() && component.Started()) component.OnUpdate();
}

// Step 3's walk: the same order and the same checks as WalkActive, over the components that
// have a per-frame step.
void StepActive(Object& object) {
  if (object.Destroyed() || !object.ActiveSelf()) return;
  const auto& steppers = object.Steppers();
  for (size_t i = 0; i < steppers.size() && !object.Destroyed(); ++i) StepIfDue(*steppers[i]);
  const auto& children = object.Children();
  for (size_t i = 0; i < children.size() && !object.Destroyed(); ++i) StepActive(*children[i]);
}

template <class List>
size_t IndexOf(const List& list, const Object* object) {
  size_t index = 0;
  while (index < list.size() && list[index].get() != object) ++index;
  return index;
}

void StartIfDue(Component& component) {
  if (component.Enabled() && component.Created() && !component.Started()) component.RunStart();
}

Object* FindActive(Object& object, std::string_view name) {
  if (object.Destroyed() || !object.ActiveSelf()) return nullptr;
  if (object.name == name) return &object;
  for (const auto& child : object.Children())
    if (Object* found = FindActive(*child, name)) return found;
  return nullptr;
}

}  // namespace

Runtime::Runtime(Devices devices) : devices_(devices) {
  current = this;
  Time::Reset();
  Input::Set({});
}

Runtime::~Runtime() {
  routines_.CancelAll();
  for (auto& root : roots_) root->MarkDestroyed();
  roots_.clear();
  if (current == this) current = nullptr;
}

Runtime& Runtime::Current() {
  if (!current) throw std::logic_error("no runtime: the game's objects need a platform::Runtime to exist first");
  return *current;
}
bool Runtime::HasCurrent() { return current != nullptr; }

Object& Runtime::CreateObject(std::string name) {
  roots_.push_back(std::make_unique<Object>(std::move(name)));
  Object::NoteTreeChanged();
  return *roots_.back();
}

Object& Runtime::Instantiate(const Template& source, Vec3 position) {
  BeginBuild();
  Object& object = CreateObject(source.name);
  source.build(object);
  object.localPosition = position;
  EndBuild();
  return object;
}

void Runtime::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Only what the build touched; a creation step may add more, which is created at once.
  std::vector<Object*> touched;
  touched.swap(deferredCreation_);
  for (Object* object : touched)
    if (object->ActiveInHierarchy()) object->RunPendingCreation();
  touched.clear();
  if (deferredCreation_.empty()) deferredCreation_.swap(touched);  // keep the capacity
}

void Runtime::Destroy(Object* object, float delaySeconds) {
  if (!object || object->Destroyed()) return;
  Ticks delay = delaySeconds > 0 ? SecondsToTicks(delaySeconds) : 0;
  pendingDestroys_.push_back({ObjectRef(object), Time::Now() + delay});
}

void Runtime::DestroyImmediate(Object* object) {
  if (!object || object->Destroyed()) return;
  object->MarkDestroyed();
  somethingDestroyed_ = true;
}

void Runtime::KeepAcrossLoads(Object& object) {
  Object* root = &object;
  while (root->Parent()) root = root->Parent();
  root->keepAcrossLoads = true;
}

Object* Runtime::Find(std::string_view name) const {
  for (const auto& root : roots_)
    if (Object* found = FindActive(*root, name)) return found;
  return nullptr;
}

bool Runtime::SendMessage(std::string_view objectName, std::string_view method) {
  Object* object = Find(objectName);
  if (!object) {
    Log::Write("message: no active object named " + std::string(objectName));
    return false;
  }
  return object->SendMessage(method);
}

void Runtime::RegisterScreen(std::string name, std::function<void(Runtime&)> build) {
  screens_.push_back({std::move(name), std::move(build)});
}

int Runtime::ScreenIndexOf(std::string_view name) const {
  for (size_t i = 0; i < screens_.size(); ++i)
    if (screens_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Runtime::LoadScreen(std::string_view name) {
  int index = ScreenIndexOf(name);
  if (index < 0) {
    Log::Write("screens: no screen named " + std::string(name));
    return;
  }
  LoadScreen(index);
}

void Runtime::LoadScreen(int index) {
  if (index < 0 || index >= static_cast<int>(screens_.size())) {
    Log::Write("screens: no screen with index " + std::to_string(index));
    return;
  }
  pendingScreen_ = index;
  pendingScreenFramesLeft_ = 0;
}

void Runtime::LoadScreenInBackground(std::string_view name) {
  int index = ScreenIndexOf(name);
  if (index < 0) {
    Log::Write("screens: no screen named " + std::string(name));
    return;
  }
  pendingScreen_ = index;
  pendingScreenFramesLeft_ = 1;
}

void Runtime::StartFirstScreen(std::string_view name) {
  int index = ScreenIndexOf(name);
  if (index < 0) throw std::runtime_error("no screen named " + std::string(name));
  BuildScreen(index);
}

void Runtime::BuildScreen(int index) {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (!roots_[i]->keepAcrossLoads) DestroyImmediate(roots_[i].get());
  Reclaim();
  screenIndex_ = index;
  screenName_ = screens_[static_cast<size_t>(index)].name;
  BeginBuild();
  screens_[static_cast<size_t>(index)].build(*this);
  EndBuild();
}

void Runtime::AddOverlay(FrameOverlay& overlay) {
  if (std::find(overlays_.begin(), overlays_.end(), &overlay) == overlays_.end()) overlays_.push_back(&overlay);
}

void Runtime::RemoveOverlay(FrameOverlay& overlay) { std::erase(overlays_, &overlay); }

bool Runtime::QuitRequested() const {
  return quitRequested_ || (devices_.input && devices_.input->QuitRequested());
}

void Runtime::Frame(bool draw) {
  ++frameSerial_;
  Time::BeginFrame(nextFrameTicks_);
  ReadInput();              // 1
  RunStartSteps();          // 2
  RunFrameSteps();          // 3
  routines_.ResumeDue();    // 4
  RunDueDestructions();     // 5
  ApplyPendingScreenLoad(); // 6
  DrawFrame(draw);          // 7 (draw, end-of-frame routines, present)
  AdvanceTime();            // 8
  Reclaim();
}

void Runtime::ReadInput() {
  InputState state;
  if (devices_.input) devices_.input->Read(Time::FrameCount(), state);
  for (FrameOverlay* overlay : overlays_) overlay->FilterInput(state);
  // The full-screen key belongs to the device's window, not to any screen of the game.
  if (state.fullScreenKeyWentDown && devices_.display) devices_.display->ToggleFullScreen();
  Input::Set(state);
  FrameHooks::RunDeliveries();
}

void Runtime::RunStartSteps() {
  // A component becomes ready for its start step only by being created, enabled or having its
  // object activated; on most frames none was, and the walk over the whole tree is skipped.
  // Cleared before the walk: a component created during it is looked for again next frame.
  if (!startsMayBeDue_) return;
  startsMayBeDue_ = false;
  WalkRoots(roots_, StartIfDue);
}

void Runtime::StartNow(Object& object) {
  WalkActive(object, StartIfDue);
}

void Runtime::RunFrameSteps() {
  // The tree keeps its shape on most frames: its steps, listed in tree order when it last
  // changed, are the walk's steps. A step that changes the shape ends the list; the walk goes
  // on from there over the tree as it is now.
  if (stepListVersion_ != Object::TreeVersion()) ListSteps();
  const uint64_t version = stepListVersion_;
  for (const Step& step : steps_) {
    StepIfDue(*step.component);
    if (Object::TreeVersion() != version) return StepOnAfter(*step.object, step.index);
  }
}

void Runtime::ListSteps() {
  steps_.clear();
  for (const auto& root : roots_) ListSteps(*root);
  stepListVersion_ = Object::TreeVersion();
}

void Runtime::ListSteps(Object& object) {
  if (object.Destroyed() || !object.ActiveSelf()) return;
  const auto& steppers = object.Steppers();
  for (size_t i = 0; i < steppers.size(); ++i) steps_.push_back({&object, steppers[i], i});
  for (const auto& child : object.Children()) ListSteps(*child);
}

// What the walk over the tree (StepActive from the roots) does after the step of
// `object.Steppers()[index]`: that object's later steps, its children, then the later
// children of each object above it, then the later roots. Objects keep their places among
// their siblings until the tree frees the destroyed ones, after the frame's steps.
void Runtime::StepOnAfter(Object& object, size_t index) {
  const auto& steppers = object.Steppers();
  for (size_t i = index + 1; i < steppers.size() && !object.Destroyed(); ++i) StepIfDue(*steppers[i]);
  const auto& children = object.Children();
  for (size_t i = 0; i < children.size() && !object.Destroyed(); ++i) StepActive(*children[i]);
  const Object* from = &object;
  for (Object* parent = object.Parent(); parent; from = parent, parent = parent->Parent()) {
    const auto& siblings = parent->Children();
    for (size_t i = IndexOf(siblings, from) + 1; i < siblings.size() && !parent->Destroyed(); ++i)
      StepActive(*siblings[i]);
  }
  for (size_t i = IndexOf(roots_, from) + 1; i < roots_.size(); ++i) StepActive(*roots_[i]);
}

void Runtime::RunDueDestructions() {
  Ticks now = Time::Now();
  // Index loop: a destruction hook may ask for more destructions, which run here too if due.
  for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
    if (pendingDestroys_[i].due > now) continue;
    Object* object = pendingDestroys_[i].object.Get();
    pendingDestroys_[i].object = ObjectRef();
    DestroyImmediate(object);
  }
  std::erase_if(pendingDestroys_, [](const PendingDestroy& entry) { return !entry.object; });
}

void Runtime::ApplyPendingScreenLoad() {
  if (pendingScreen_ < 0) return;
  if (pendingScreenFramesLeft_ > 0) {
    --pendingScreenFramesLeft_;
    return;
  }
  int index = pendingScreen_;
  pendingScreen_ = -1;
  BuildScreen(index);
}

void Runtime::DrawFrame(bool draw) {
  bool drawn = false;
  if (devices_.display && (draw || routines_.EndOfFrameDue())) {
    BuildDrawList();
    drawn = DrawIfChanged();
  }
  routines_.ResumeEndOfFrame();
  if (drawn) devices_.display->Present();
  if (devices_.audio) devices_.audio->EndFrame();
}

void Runtime::BuildDrawList() {
  drawList_.Clear();
  FrameHooks::FillView(drawList_);
  DrawList& list = drawList_;
  WalkRoots(roots_, [&list](Component& component) {
    if (component.Draws() && component.Enabled()) component.Draw(list);
  });
  for (FrameOverlay* overlay : overlays_) overlay->AddOverlay(list);
  std::sort(list.sprites.begin(), list.sprites.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
  });
}

bool Runtime::DrawIfChanged() {
  bool forced = redrawRequested_ || devices_.display->PictureLost() || routines_.EndOfFrameDue();
  redrawRequested_ = false;
  if (!forced && picture_.Same(drawList_)) return false;
  devices_.display->Draw(drawList_);
  picture_.Remember(drawList_);
  ++framesDrawn_;
  return true;
}

void Runtime::AdvanceTime() {
  Time::AdvancePastFrame();
  nextFrameTicks_ = devices_.clock ? devices_.clock->FrameTicks() : kSixtiethOfASecond;
}

void Runtime::Reclaim() {
  if (!somethingDestroyed_) return;
  somethingDestroyed_ = false;
  std::erase_if(roots_, [](const std::unique_ptr<Object>& root) { return root->Destroyed(); });
  for (auto& root : roots_) root->ReclaimDestroyedChildren();
  Object::NoteTreeChanged();
}

void Runtime::Shutdown() {
  WalkRoots(roots_, [](Component& component) {
    if (component.Created()) component.OnApplicationQuit();
  });
  for (size_t i = 0; i < roots_.size(); ++i) DestroyImmediate(roots_[i].get());
  routines_.CancelAll();
  Reclaim();
}

}  // namespace platform
