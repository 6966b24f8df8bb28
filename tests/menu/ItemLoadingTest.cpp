// The loading item: its clockwise circle about a point below its start, and its trail of copies.
#include <cmath>
#include <numbers>

#include "menu/ItemLoading.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/world/SpriteRenderer.h"
#include "tests/support/GameFixture.h"

namespace {

class ItemLoadingTest : public GameFixture {
 protected:
  platform::Object& MakeItem() {
    platform::Object& item = runtime->CreateObject("Item");
    auto& sprite = item.AddComponent<platform::SpriteRenderer>();
    sprite.sprite = platform::Assets::Sprite("LoadingItem");
    sprite.sortingOrder = 5;
    item.localPosition = {1, 1, 0};
    item.localScale = {0.5f, 0.5f, 1};
    item.AddComponent<ItemLoading>();
    return item;
  }
  int Copies() {
    int count = 0;
    for (const auto& root : runtime->Roots()) count += root->name == "ItemLoadingTrail" && !root->Destroyed();
    return count;
  }
};

TEST_F(ItemLoadingTest, TurnsFiveDegreesClockwiseAFrameAboutAPointBelowItsStart) {
  platform::Object& item = MakeItem();
  RunFrames(1);
  float radians = 5 * std::numbers::pi_v<float> / 180;
  platform::Vec3 at = item.WorldPosition();
  EXPECT_NEAR(at.x, 1 + 0.2f * std::sin(radians), 1e-5);  // from the top of the circle toward the right
  EXPECT_NEAR(at.y, 0.8f + 0.2f * std::cos(radians), 1e-5);
  RunFrames(71);  // one whole turn in 72 frames
  EXPECT_NEAR(item.WorldPosition().x, 1, 1e-4);
  EXPECT_NEAR(item.WorldPosition().y, 1, 1e-4);
}

TEST_F(ItemLoadingTest, LeavesACopyBehindItselfOnceTheTimerHasRunOut) {
  clock.SetFrameTicks(platform::kTicksPerSecond / 32);  // a frame time that floats hold exactly
  platform::Object& item = MakeItem();
  RunFrames(1);  // the first frame still lasts 1/60 s
  int firstCopyFrame = 0;
  for (int frame = 2; frame <= 12 && !firstCopyFrame; ++frame) {
    RunFrames(1);
    if (Copies() > 0) firstCopyFrame = frame;
  }
  // 1/60 s and two frames of 1/32 s leave the timer above 0; the fourth frame spends it, and
  // the copy comes on the fifth.
  EXPECT_EQ(firstCopyFrame, 5);
  platform::Object* copy = nullptr;
  for (const auto& root : runtime->Roots())
    if (root->name == "ItemLoadingTrail") copy = root.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<platform::SpriteRenderer>()->sortingOrder, 4);
  EXPECT_EQ(item.GetComponent<platform::SpriteRenderer>()->sortingOrder, 5);
  EXPECT_EQ(copy->localScale.x, 0.5f);
  EXPECT_EQ(copy->GetComponent<platform::SpriteRenderer>()->sprite->name, "LoadingItem");
  // Copies fade and go after a second: their number stays bounded.
  RunSeconds(5);
  EXPECT_LE(Copies(), 9);
}

TEST_F(ItemLoadingTest, SlowFramesMakeACopyEverySecondFrame) {
  clock.SetFrameTicks(platform::SecondsToTicks(0.15));
  MakeItem();
  RunFrames(2);  // the first frame lasts 1/60 s; the second spends the timer
  std::vector<int> counts;
  for (int frame = 0; frame < 6; ++frame) {
    RunFrames(1);
    counts.push_back(Copies());
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

}  // namespace
