// Routines that run across frames, written as C++20 coroutines. A component starts one with
// StartRoutine; it runs at once up to its first wait, then the scheduler resumes it in step 4
// of the frame loop (or after drawing, for an end-of-frame wait). Its frame comes from a pool,
// and it dies with its object: destroying the object destroys the routine; hiding it does not.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/ObjectRef.h"
#include "platform/core/Time.h"

namespace platform {

class Object;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;
  enum class Wait : uint8_t { None, Seconds, Frame, EndOfFrame, Child };

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Wait wait = Wait::None;
    Ticks wakeAt = 0;          // for Wait::Seconds, in scaled game ticks
    int64_t frameAsked = 0;    // for Wait::Frame: the frame in which the wait began
    Handle awaitedChild;       // for Wait::Child
    Handle continuation;       // the routine that awaits this one, if any

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release();

  // Awaiting another routine: the outer one owns it and resumes when it finishes.
  bool await_ready() const noexcept { return Done(); }
  void await_suspend(Handle outer) noexcept;
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// co_await WaitSeconds{1.5}: resumes in the first frame whose game time is at least 1.5 s
// (scaled) after the time of the frame in which the wait began.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

// co_await WaitFrame{}: resumes in step 4 of the next frame.
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

// co_await WaitEndOfFrame{}: resumes in step 7 of this frame, after drawing (so a capture sees
// the frame just drawn); begun during step 7 itself, it resumes after the next frame's drawing.
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

// Keeps the running routines in start order and resumes those whose wait is over.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  // Takes a routine started by a component of `owner`; a routine already done is freed.
  void Start(Routine routine, Object& owner);
  // Step 4: routines whose seconds have passed or whose frame wait is over.
  void ResumeDue();
  // Step 7, after drawing: routines waiting for the end of the frame.
  void ResumeEndOfFrame();
  // Step 7, before drawing: whether a routine will resume after this frame's drawing (a
  // capture reads the drawn frame, so that frame must be drawn).
  bool EndOfFrameDue() const;
  // Destroys every routine owned by `owner` (one that is running finishes its resume first).
  void CancelOwnedBy(const Object* owner);
  void CancelAll();
  size_t Count() const;

 private:
  // A routine's wait is copied here when it starts and after each resume (the only times it
  // can change: a wait is set by the routine itself), so a pass reads this array alone rather
  // than every routine's frame, scattered over the pool.
  struct Entry {
    Routine::Handle root;
    Routine::Handle leaf;          // the innermost routine root awaits, which holds the wait
    const Object* owner = nullptr;
    int64_t waitUntil = 0;         // wakeAt for Wait::Seconds, frameAsked for the frame waits
    Routine::Wait wait = Routine::Wait::None;
    bool cancelled = false;
  };
  static void NoteWait(Entry& entry);
  void ResumePass(bool endOfFrame);
  void Compact();

  // Whether an end-of-frame pass can find anything: nothing waits for the end of the frame
  // on most frames, and a pass over every routine costs a look at each.
  bool EndOfFrameWaitPossible() const;

  std::vector<Entry> entries_;
  size_t finished_ = 0;                 // entries emptied since the last compaction
  long resumingIndex_ = -1;
  bool endOfFramePass_ = false;
  uint64_t endOfFrameWaitsSeen_ = 0;    // end-of-frame waits begun (all schedulers) at the last such pass
  bool endOfFrameWaitsLeft_ = false;   // that pass left a routine waiting for a later frame's end
};

}  // namespace platform
