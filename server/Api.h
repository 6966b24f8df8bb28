// The score service's HTTP API (JSON): players, ranked rounds, results verified by replay,
// reports, boards and the records behind them. Independent of the HTTP library: a request
// in, an answer out (later, for a result, once its replay is done).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/Store.h"
#include "server/Verifier.h"

namespace scoreboard {

struct ApiRequest {
  std::string method;         // "GET", "POST", "PUT"
  std::string target;         // path and query, as sent
  std::string body;
  std::string authorization;  // the Authorization header
  std::string address;        // the peer's IP address
};

struct ApiAnswer {
  int status = 200;
  std::string body;  // JSON text
  std::vector<std::pair<std::string, std::string>> headers;
};

struct ApiSettings {
  std::map<int32_t, int32_t> levelSeconds;  // the level table: number -> seconds of play
  int64_t roundLifetimeMs = 30 * 60 * 1000;
  size_t maxRecordBytes = 256 * 1024;
  size_t maxOtherBodyBytes = 4 * 1024;
  size_t maxInputs = 20000;
  // Calls a minute: reports per player and per address; every other write per address.
  int64_t reportsPerPlayer = 10;
  int64_t reportsPerAddress = 60;
  int64_t writesPerAddress = 600;
  std::function<int64_t()> nowMs;  // the wall clock, Unix milliseconds
};

class Api {
 public:
  Api(Store& store, Verifier& verifier, ApiSettings settings);
  // `done` is called once, on this thread or (for a result) on the verifier's.
  void Handle(const ApiRequest& request, std::function<void(ApiAnswer)> done);

  static constexpr const char* kBestBoard = "best";

 private:
  using Done = std::function<void(ApiAnswer)>;
  void Route(const ApiRequest& request, const std::vector<std::string>& path, const std::string& query, Done& done);
  ApiAnswer NewPlayer(const ApiRequest& request);
  ApiAnswer RenamePlayer(const ApiRequest& request);
  ApiAnswer NewRound(const ApiRequest& request);
  void Result(const ApiRequest& request, const std::string& roundId, Done done);
  void Verified(const IssuedRound& round, const Player& player, const std::string& record, const ReplayOutcome& outcome,
                Done done);
  ApiAnswer Report(const ApiRequest& request);
  ApiAnswer Board(const ApiRequest& request, const std::string& board, const std::string& query);
  ApiAnswer Today(const ApiRequest& request);
  ApiAnswer Record(const std::string& board, const std::string& rank);

  // `forReading`: a player signed in the last few seconds is taken from memory (its name may
  // be that old); writes always ask the store, so that boards get the name of the moment.
  Player SignedIn(const ApiRequest& request, bool forReading = false);
  void Limit(const std::string& what, const std::string& who, int64_t perMinute);
  // The stored name of a board named in a path or a report ("today" is today's), or throws 404.
  std::string StoredBoard(const std::string& name);

  Store& store_;
  Verifier& verifier_;
  ApiSettings settings_;
  // Secrets seen in the last few seconds (by hash): a page reading its board every few seconds
  // signs in from memory. A rename in another service process shows here within that time.
  struct KnownPlayer {
    Player player;
    int64_t untilMs;
  };
  std::mutex knownLock_;
  std::unordered_map<std::string, KnownPlayer> known_;
};

}  // namespace scoreboard
