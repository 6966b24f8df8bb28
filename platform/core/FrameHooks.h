// Where the folders above core take part in a frame without core naming them: each registers
// its hook once (from an initialiser beside what the hook calls) and the frame calls it in
// the step given here.
#pragma once

namespace platform {

struct DrawList;

class FrameHooks {
 public:
  using Delivery = void (*)();
  using View = void (*)(DrawList& list);

  // Registers `delivery`, run in step 1 of every frame once the input is read: answers of a
  // service that arrive like events (the leaderboard's). Registering one twice keeps one.
  // Returns true, to initialise a static beside it.
  static bool DeliverInStepOne(Delivery delivery);
  // Registers where the world is seen from: step 7 calls it on the fresh draw list before
  // anything is listed (the camera's centre and height, in world units). The last one wins;
  // without one the list keeps its own defaults. Returns true, as above.
  static bool ViewFrom(View view);

  // Runtime only: step 1 and step 7.
  static void RunDeliveries();
  static void FillView(DrawList& list);
};

}  // namespace platform
