// One reset of every static the game keeps, for tests and benchmarks that run many rounds in
// one process: each class hands its statics over once, at start-up, and their values then are
// the values a reset brings back. Initial values stay written only where the statics are.
#pragma once

#include <functional>
#include <vector>

class GameStatics {
 public:
  // Every static of the game, and the runtime's shared state, back to the start of a run:
  // memory-only store, empty log, time 0, seeded random, no templates, default camera.
  static void Reset();

  // Called once per class, from the initialiser of a static of its own: remembers the current
  // value of each static as the value Reset restores. A new static joins its class's list.
  template <class... Statics>
  static bool Remember(Statics&... statics) {
    (Restorers().push_back([&statics, start = statics] { statics = start; }), ...);
    return true;
  }

 private:
  static std::vector<std::function<void()>>& Restorers();
};
