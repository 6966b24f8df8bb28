// One reset of every static the game keeps, for tests and benchmarks that run many rounds in
// one process. A static is declared with GAME_STATIC, which registers it where it is declared:
// its initial value is the value a reset brings back, and no other list names it.
#pragma once

#include "platform/core/Statics.h"

// Declares `static inline Type name{start...}` and registers it with GameStatics::Reset. In a
// class or at namespace scope (there it has internal linkage, as `static` does):
//   GAME_STATIC(int32_t, Gold, 0);
#define GAME_STATIC(Type, name, ...)    \
  static inline Type name{__VA_ARGS__}; \
  static inline const bool name##StartKept = ::platform::Statics::Remember(name)

class GameStatics {
 public:
  // Every static of the game, and the runtime's shared state, back to the start of a run:
  // memory-only store, empty log, time 0, seeded random, no templates, default camera.
  static void Reset();
};
