// Coroutine frames from a size-class pool, the awaiters, and the routine scheduler.
#include "platform/core/Routine.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClassCount = 64;  // frames up to 4 KiB are pooled

struct FreeFrame {
  FreeFrame* next;
};
std::array<FreeFrame*, kClassCount> freeFrames{};

std::size_t SizeClass(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes; }

Routine::Handle FindLeaf(Routine::Handle routine) {
  while (routine.promise().wait == Routine::Wait::Child && routine.promise().awaitedChild)
    routine = routine.promise().awaitedChild;
  return routine;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t sizeClass = SizeClass(size);
  if (sizeClass < kClassCount && freeFrames[sizeClass]) {
    FreeFrame* frame = freeFrames[sizeClass];
    freeFrames[sizeClass] = frame->next;
    return frame;
  }
  return ::operator new(sizeClass < kClassCount ? sizeClass * kClassBytes : size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
  std::size_t sizeClass = SizeClass(size);
  if (sizeClass >= kClassCount) {
    ::operator delete(frame);
    return;
  }
  auto* freeFrame = static_cast<FreeFrame*>(frame);
  freeFrame->next = freeFrames[sizeClass];
  freeFrames[sizeClass] = freeFrame;
}

void Routine::promise_type::unhandled_exception() {
  Log::Write("routine: unhandled exception");
  std::terminate();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  Handle outer = finished.promise().continuation;
  if (!outer) return std::noop_coroutine();
  outer.promise().wait = Wait::None;
  outer.promise().awaitedChild = {};
  return outer;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

Routine::Handle Routine::Release() {
  Handle released = handle_;
  handle_ = {};
  return released;
}

void Routine::await_suspend(Handle outer) noexcept {
  outer.promise().wait = Wait::Child;
  outer.promise().awaitedChild = handle_;
  handle_.promise().continuation = outer;
}

void WaitSeconds::await_suspend(Routine::Handle routine) const noexcept {
  routine.promise().wait = Routine::Wait::Seconds;
  routine.promise().wakeAt = Time::Now() + SecondsToTicks(seconds);
}

void WaitFrame::await_suspend(Routine::Handle routine) const noexcept {
  routine.promise().wait = Routine::Wait::Frame;
  routine.promise().frameAsked = Time::FrameCount();
}

namespace {
// Counts every end-of-frame wait begun, in any scheduler: one that has seen no new wait since
// its last end-of-frame pass, and left none waiting then, has nothing to resume.
uint64_t endOfFrameWaitsBegun = 0;
}  // namespace

void WaitEndOfFrame::await_suspend(Routine::Handle routine) const noexcept {
  routine.promise().wait = Routine::Wait::EndOfFrame;
  routine.promise().frameAsked = Time::FrameCount();
  ++endOfFrameWaitsBegun;
}

RoutineScheduler::~RoutineScheduler() { CancelAll(); }

void RoutineScheduler::Start(Routine routine, Object& owner) {
  if (routine.Done()) return;  // finished without waiting: the Routine frees its frame
  Entry entry;
  entry.root = routine.Release();
  entry.owner = &owner;
  NoteWait(entry);
  entries_.push_back(entry);
}

void RoutineScheduler::NoteWait(Entry& entry) {
  entry.leaf = FindLeaf(entry.root);
  const auto& promise = entry.leaf.promise();
  entry.wait = promise.wait;
  entry.waitUntil = promise.wait == Routine::Wait::Seconds ? promise.wakeAt : promise.frameAsked;
}

void RoutineScheduler::ResumeDue() { ResumePass(false); }
void RoutineScheduler::ResumeEndOfFrame() { ResumePass(true); }

bool RoutineScheduler::EndOfFrameWaitPossible() const {
  return endOfFrameWaitsLeft_ || endOfFrameWaitsSeen_ != endOfFrameWaitsBegun;
}

bool RoutineScheduler::EndOfFrameDue() const {
  if (!EndOfFrameWaitPossible()) return false;
  const int64_t frame = Time::FrameCount();
  for (const Entry& entry : entries_) {
    if (!entry.root || entry.cancelled) continue;
    if (entry.wait == Routine::Wait::EndOfFrame && frame >= entry.waitUntil) return true;
  }
  return false;
}

void RoutineScheduler::ResumePass(bool endOfFrame) {
  if (endOfFrame) {
    if (!EndOfFrameWaitPossible()) return;
    // Waits begun during this pass (by the routines it resumes) count as new for the next.
    endOfFrameWaitsSeen_ = endOfFrameWaitsBegun;
    endOfFrameWaitsLeft_ = false;
  }
  endOfFramePass_ = endOfFrame;
  // Every routine of the pass sees the frame's time, read once.
  const Ticks now = Time::Now();
  const int64_t frame = Time::FrameCount();
  // Routines started during this pass wait for the next one.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    const Entry& waiting = entries_[i];
    if (!waiting.root || waiting.cancelled) continue;
    bool due = false;
    switch (waiting.wait) {
      case Routine::Wait::Seconds: due = !endOfFrame && now >= waiting.waitUntil; break;
      case Routine::Wait::Frame: due = !endOfFrame && frame > waiting.waitUntil; break;
      case Routine::Wait::EndOfFrame:
        due = endOfFrame && frame >= waiting.waitUntil;
        if (endOfFrame && !due) endOfFrameWaitsLeft_ = true;
        break;
      case Routine::Wait::None:
      case Routine::Wait::Child: break;
    }
    if (!due) continue;
    Routine::Handle leaf = waiting.leaf;
    leaf.promise().wait = Routine::Wait::None;
    resumingIndex_ = static_cast<long>(i);
    leaf.resume();
    resumingIndex_ = -1;
    Entry& entry = entries_[i];  // the vector may have grown during the resume
    if (entry.cancelled || entry.root.done()) {
      entry.root.destroy();
      entry.root = {};
      ++finished_;
    } else {
      NoteWait(entry);
    }
  }
  Compact();
}

void RoutineScheduler::Compact() {
  // A round finishes a routine nearly every frame, near the front of the list: closing each gap
  // at once would move every later entry every frame. Passes step over the gaps meanwhile.
  if (finished_ * 4 <= entries_.size()) return;
  std::erase_if(entries_, [](const Entry& entry) { return !entry.root; });
  finished_ = 0;
}

void RoutineScheduler::CancelOwnedBy(const Object* owner) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (!entry.root || entry.owner != owner) continue;
    if (static_cast<long>(i) == resumingIndex_) {
      entry.cancelled = true;  // freed when its current resume returns
      continue;
    }
    entry.root.destroy();
    entry.root = {};
    ++finished_;
  }
  if (resumingIndex_ < 0) Compact();
}

void RoutineScheduler::CancelAll() {
  for (Entry& entry : entries_)
    if (entry.root) entry.root.destroy();
  entries_.clear();
  finished_ = 0;
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const Entry& entry) { return entry.root && !entry.cancelled; }));
}

}  // namespace platform
