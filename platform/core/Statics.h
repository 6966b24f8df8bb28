// One reset of every static of the runtime and the game, for tests and tools that run many
// rounds in one process. Each file registers its statics' reset beside the statics, so the
// reset cannot miss one that is registered where it is declared.
#pragma once

#include <functional>
#include <vector>

namespace platform {

class Statics {
 public:
  // Runs every registered reset, in the order they were registered (each one is independent).
  static void ResetAll();

  // Registers `reset`; returns true so that it can initialise a static of its own beside the
  // statics it resets: `const bool resetRegistered = Statics::OnReset(&Time::Reset);`
  static bool OnReset(std::function<void()> reset);

  // Registers a reset of `value` to the value it holds now (its initial one, when called from
  // the initialiser of the static beside it).
  template <class Static>
  static bool Remember(Static& value) {
    return OnReset([&value, start = value] { value = start; });
  }

 private:
  static std::vector<std::function<void()>>& Resets();
};

}  // namespace platform
