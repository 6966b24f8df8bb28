// Short-lived objects: timed removal after its default or its own time, and the one-second fade.
#include <cmath>

#include "misc/AutoDestroy.h"
#include "misc/Bong.h"
#include "platform/world/SpriteRenderer.h"
#include "tests/support/GameFixture.h"

namespace {

class TimedRemovalTest : public GameFixture {};

struct Removal {
  float timeDes;
  int framesAlive;  // frames after the start step's frame
};

class AutoDestroyTime : public TimedRemovalTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(AutoDestroyTime, RemovesItsObjectWhenItsTimeIsUp) {
  platform::Object& object = runtime->CreateObject("explosion");
  object.AddComponent<AutoDestroy>().timeDes = GetParam().timeDes;
  platform::ObjectRef ref = &object;
  RunFrames(1);  // the start step, at time 0
  RunFrames(GetParam().framesAlive - 1);
  EXPECT_TRUE(ref) << "just before";
  RunFrames(1);
  EXPECT_FALSE(ref) << "just after";
}

INSTANTIATE_TEST_SUITE_P(Times, AutoDestroyTime,
                         ::testing::Values(Removal{0, 18},   // 0 means the default 0.3 s
                                           Removal{1, 60}));

TEST_F(TimedRemovalTest, BongFadesItsSpriteOutOverOneSecondAndIsGoneAfterIt) {
  platform::Object& object = runtime->CreateObject("trail");
  auto& sprite = object.AddComponent<platform::SpriteRenderer>();
  sprite.color = {1, 1, 1, 1};
  object.AddComponent<Bong>();
  platform::ObjectRef ref = &object;
  RunFrames(30);
  EXPECT_NEAR(sprite.color.a, 0.5f, 1e-4f) << "one frame time off the alpha every frame";
  EXPECT_EQ(sprite.color.r, 1.0f);
  RunFrames(30);
  EXPECT_TRUE(ref);
  RunFrames(1);
  EXPECT_FALSE(ref) << "removed one second after its start";
}

}  // namespace
