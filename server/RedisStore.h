// The store for many service processes: Redis, one server or a cluster. Every key of a board
// carries the board's hash tag ({b:NAME}), so a board (its ranks, names and records) lives on
// one node and is read or updated by one script there; players and rounds carry their own tags.
#pragma once

#include <memory>

#include "server/RedisCluster.h"
#include "server/Store.h"

namespace scoreboard {

class RedisStore : public Store {
 public:
  explicit RedisStore(std::vector<RedisEndpoint> nodes);

  void AddPlayer(const Player& player, const std::string& secretHash) override;
  std::optional<Player> PlayerBySecret(const std::string& secretHash) override;
  void Rename(const std::string& player, const std::string& name) override;
  void AddRound(const IssuedRound& round) override;
  std::optional<IssuedRound> FindRound(const std::string& id, int64_t nowMs) override;
  int64_t CountTodayAttempt(const std::string& player, const std::string& day) override;
  int64_t TodayAttempts(const std::string& player, const std::string& day) override;
  SaveOutcome SaveResult(const VerifiedResult& result, std::map<std::string, int64_t>& ranks) override;
  int64_t SetEntryFrom(const std::string& board, const std::string& fromBoard, const std::string& player,
                       const std::string& name, int64_t score, int64_t atMs) override;
  std::optional<BoardEntry> Entry(const std::string& board, const std::string& player) override;
  BoardPage ReadBoard(const std::string& board, const std::string& player, int64_t limit, bool aroundMe) override;
  std::optional<std::string> RecordAt(const std::string& board, int64_t rank) override;
  int64_t CountCall(const std::string& who, int64_t minute) override;

  RedisCluster& Client() { return redis_; }
  // A board's order in one number: the score, then the earlier entry first.
  static double RankValue(int64_t score, int64_t atMs);
  static int64_t ScoreOf(double rankValue);

 private:
  RedisReply Checked(const std::vector<std::string>& arguments, const std::string& key);
  int64_t UpdateBoard(const std::string& board, const std::string& player, const std::string& name, int64_t score,
                      int64_t atMs, const std::string& record, bool onlyIfBetter);

  RedisCluster redis_;
};

}  // namespace scoreboard
