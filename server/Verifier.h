// What the service asks of a round record: replay it with the game's own rules and say what
// the round gave. The service compares that with what the record claims.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scoreboard {

struct ReplayOutcome {
  bool played = false;     // false: the record could not be replayed, `error` says why
  bool busy = false;       // not even tried: too many records wait already (ask again later)
  std::string error;
  // The first way the replay differs from what the record says the game showed ("replay gives
  // 3,120, not 5,000"); empty when they agree.
  std::string difference;
  int64_t score = 0;
  bool completed = false;
  std::vector<int64_t> counts;
  double gameSeconds = 0;  // game time from the round screen's first step to the result
};

class Verifier {
 public:
  virtual ~Verifier() = default;
  // Called from any thread; `done` runs on another thread once the replay is over.
  virtual void Replay(std::string record, std::function<void(ReplayOutcome)> done) = 0;
};

}  // namespace scoreboard
