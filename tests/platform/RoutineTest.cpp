// Routines and the objects that own them: a routine ends when its object is destroyed however
// the destruction was asked for, one that destroys its own object finishes that resume and is
// freed right after, and a routine awaiting another owns it.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "tests/support/GameFixture.h"

namespace {

using platform::Routine;

std::vector<std::string> trace;

// Notes its name in the trace when the routine frame holding it is destroyed.
struct FreedNote {
  const char* name;
  ~FreedNote() { trace.push_back(std::string(name) + " freed"); }
};

// Resumes every frame until its object goes, noting each resume.
class Ticker : public platform::Component {
 public:
  explicit Ticker(const char* name) : name_(name) {}
  void OnStart() override { StartRoutine(Run(name_)); }

 private:
  static Routine Run(const char* name) {
    FreedNote note{name};
    for (;;) {
      co_await platform::WaitFrame{};
      trace.push_back(std::string(name) + " resumed");
    }
  }
  const char* name_;
};

class RoutineTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    trace.clear();
  }
  int Resumes(const std::string& name) const {
    return static_cast<int>(std::count(trace.begin(), trace.end(), name + " resumed"));
  }
  bool Freed(const std::string& name) const {
    return std::count(trace.begin(), trace.end(), name + " freed") == 1;
  }
};

// Destroyed at once is RuntimeTest.RoutineIsCancelledWithItsObject; here the other ways.
TEST_F(RoutineTest, RoutinesEndWithTheirObjectHoweverItIsDestroyed) {
  struct Case {
    const char* how;
    void (*destroy)(platform::Object& owner);
    int framesUntilGone;  // after the frame in which the destruction was asked for
  };
  const Case cases[] = {
      {"at the end of the frame", [](platform::Object& owner) { platform::Destroy(&owner); }, 0},
      {"after 0.1 s", [](platform::Object& owner) { platform::Destroy(&owner, 0.1f); }, 6},
      {"with its parent", [](platform::Object& owner) { platform::DestroyImmediate(owner.Parent()); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    trace.clear();
    platform::Object& parent = runtime->CreateObject("parent");
    platform::Object& owner = parent.AddChild("owner");
    owner.AddComponent<Ticker>("ticker");
    RunFrames(2);
    c.destroy(owner);
    RunFrames(1 + c.framesUntilGone);
    EXPECT_TRUE(Freed("ticker"));
    EXPECT_EQ(runtime->Routines().Count(), 0u);
    int resumes = Resumes("ticker");
    RunFrames(3);
    EXPECT_EQ(Resumes("ticker"), resumes) << "no resume after its object is gone";
    if (platform::Object* left = runtime->Find("parent")) platform::DestroyImmediate(left);
    RunFrames(1);
  }
}

// In its second resume it destroys its own object at once, then goes on to the end of that resume.
class SelfDestroyer : public platform::Component {
 public:
  void OnStart() override { StartRoutine(Run(&GetObject())); }

 private:
  static Routine Run(platform::Object* own) {
    FreedNote note{"self"};
    co_await platform::WaitFrame{};
    trace.push_back("self resumed");
    co_await platform::WaitFrame{};
    trace.push_back("self resumed");
    platform::DestroyImmediate(own);
    trace.push_back("self goes on after destroying its object");
    for (;;) {
      co_await platform::WaitFrame{};
      trace.push_back("self resumed");
    }
  }
};

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectFinishesThatResumeAndIsFreedRightAfter) {
  runtime->CreateObject("self").AddComponent<SelfDestroyer>();
  runtime->CreateObject("later").AddComponent<Ticker>("later");  // resumed after it in each pass
  RunFrames(4);
  std::vector<std::string> expected = {"self resumed", "later resumed", "self resumed",
                                       "self goes on after destroying its object", "self freed",
                                       "later resumed", "later resumed"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(runtime->Routines().Count(), 1u);
}

// Outer awaits middle, which awaits inner; each notes when it goes on and when it is freed.
class Nested : public platform::Component {
 public:
  void OnStart() override { StartRoutine(Outer()); }

  static Routine Inner() {
    FreedNote note{"inner"};
    co_await platform::WaitSeconds{0.5};
    trace.push_back("inner done@" + std::to_string(platform::Time::FrameCount()));
  }
  static Routine Middle() {
    FreedNote note{"middle"};
    co_await Inner();
    trace.push_back("middle done@" + std::to_string(platform::Time::FrameCount()));
  }
  static Routine FinishesAtOnce() { co_return; }
  static Routine Outer() {
    FreedNote note{"outer"};
    co_await FinishesAtOnce();
    trace.push_back("outer past an awaited routine that never waited");
    co_await Middle();
    trace.push_back("outer done@" + std::to_string(platform::Time::FrameCount()));
    co_await platform::WaitFrame{};
    trace.push_back("outer resumed@" + std::to_string(platform::Time::FrameCount()));
  }
};

TEST_F(RoutineTest, AnAwaitedRoutineHandsBackToItsAwaiterInTheFrameItFinishes) {
  runtime->CreateObject("nested").AddComponent<Nested>();
  RunFrames(40);
  // Started in frame 1 at time 0; 0.5 s later is the start of frame 31.
  std::vector<std::string> expected = {"outer past an awaited routine that never waited",
                                       "inner done@31", "inner freed", "middle done@31",
                                       "middle freed", "outer done@31", "outer resumed@32", "outer freed"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(runtime->Routines().Count(), 0u);
}

TEST_F(RoutineTest, KillingTheOuterRoutineKillsTheOnesItAwaits) {
  platform::Object& owner = runtime->CreateObject("nested");
  owner.AddComponent<Nested>();
  RunFrames(10);
  platform::DestroyImmediate(&owner);
  std::vector<std::string> expected = {"outer past an awaited routine that never waited", "inner freed",
                                       "middle freed", "outer freed"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(runtime->Routines().Count(), 0u);
  RunFrames(30);
  EXPECT_EQ(trace, expected) << "nothing of them runs once they are gone";
}

}  // namespace
