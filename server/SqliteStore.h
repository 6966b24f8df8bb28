// The one-machine store: one SQLite file in WAL mode. Writes go through one connection, one
// transaction each; reads go through connections of their own, so a board read never waits
// for a write.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "server/SqliteConnection.h"
#include "server/Store.h"

namespace scoreboard {

class SqliteStore : public Store {
 public:
  SqliteStore(const std::filesystem::path& file, int readers);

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

 private:
  struct Reader {
    std::mutex lock;
    std::unique_ptr<SqliteConnection> connection;
  };
  // A reader connection not in use (or the next one, waited for), held while the lambda runs.
  template <typename Read>
  auto WithReader(Read read);
  static std::optional<BoardEntry> EntryOn(SqliteConnection& db, const std::string& board, const std::string& player);
  static void UpdateEntry(SqliteConnection& db, const std::string& board, const std::string& player, int64_t score,
                          int64_t atMs, const std::string& record, bool onlyIfBetter);

  std::mutex writeLock_;
  std::unique_ptr<SqliteConnection> writer_;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::atomic<size_t> nextReader_{0};
  std::mutex callsLock_;
  std::unordered_map<std::string, std::pair<int64_t, int64_t>> calls_;  // who -> (minute, count)
};

}  // namespace scoreboard
