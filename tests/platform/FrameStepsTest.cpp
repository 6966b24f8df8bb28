// Step 3 when a per-frame step changes the tree mid-pass: the rest of the pass goes as the walk
// over the tree goes, whatever the frames before kept of its shape.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "tests/support/GameFixture.h"

namespace {

std::vector<std::string> steps;

// Logs the hooks that show which steps ran: "name:hook".
class StepLog : public platform::Component {
 public:
  explicit StepLog(std::string label) : label_(std::move(label)) {}
  void OnStart() override { steps.push_back(label_ + ":start"); }
  void OnUpdate() override { steps.push_back(label_); }
  void OnDestroy() override { steps.push_back(label_ + ":destroy"); }

 private:
  std::string label_;
};

// Changes the tree once, in its second per-frame step.
class TreeChanger : public platform::Component {
 public:
  explicit TreeChanger(std::function<void()> change) : change_(std::move(change)) {}
  void OnUpdate() override {
    if (++steps_ == 2) change_();
  }

 private:
  std::function<void()> change_;
  int steps_ = 0;
};

class FrameStepsTest : public GameFixture {};

// Roots a, b (with children changer and b2) and c; the changer acts in the second frame.
TEST_F(FrameStepsTest, AStepThatChangesTheTreeLeavesTheRestOfThePassToTheTreeAsItIsNow) {
  struct Case {
    const char* change;
    std::vector<std::string> frame2, frame3;
  };
  const std::vector<std::string> all = {"a", "b", "b2", "c"};
  const std::vector<Case> cases = {
      {"nothing", all, all},
      {"hides a later root", {"a", "b", "b2"}, {"a", "b", "b2"}},
      // The walk is inside b already: b's later children still step in this pass.
      {"hides its parent", all, {"a", "c"}},
      {"destroys a later sibling", {"a", "b", "b2:destroy", "c"}, {"a", "b", "c"}},
      {"destroys its own object", all, {"a", "b", "b2", "c"}},
      {"destroys its parent", {"a", "b", "b:destroy", "b2:destroy", "c"}, {"a", "c"}},
      {"adds a root", all, {"d:start", "a", "b", "b2", "c", "d"}},
      {"adds a step to a later root", all, {"c2:start", "a", "b", "b2", "c", "c2"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.change);
    platform::Object& a = runtime->CreateObject("a");
    platform::Object& b = runtime->CreateObject("b");
    platform::Object& changerObject = b.AddChild("changer");
    platform::Object& b2 = b.AddChild("b2");
    platform::Object& c = runtime->CreateObject("c");
    a.AddComponent<StepLog>("a");
    b.AddComponent<StepLog>("b");
    b2.AddComponent<StepLog>("b2");
    c.AddComponent<StepLog>("c");
    const std::string change = test.change;
    platform::Runtime& rt = *runtime;
    changerObject.AddComponent<TreeChanger>([&, change] {
      if (change == "hides a later root") c.SetActive(false);
      if (change == "hides its parent") b.SetActive(false);
      if (change == "destroys a later sibling") rt.DestroyImmediate(&b2);
      if (change == "destroys its own object") rt.DestroyImmediate(&changerObject);
      if (change == "destroys its parent") rt.DestroyImmediate(&b);
      if (change == "adds a root") rt.CreateObject("d").AddComponent<StepLog>("d");
      if (change == "adds a step to a later root") c.AddComponent<StepLog>("c2");
    });
    RunFrames(1);
    steps.clear();
    RunFrames(1);
    EXPECT_EQ(steps, test.frame2);
    steps.clear();
    RunFrames(1);
    EXPECT_EQ(steps, test.frame3);
    for (const auto& root : runtime->Roots()) runtime->DestroyImmediate(root.get());
    RunFrames(1);
    steps.clear();
  }
}

}  // namespace
