// The one-machine store: one SQLite file in WAL mode. Writes go through one connection, one
// transaction each; reads go through connections of their own. Boards are also held in memory,
// ranked, and answered from there: every write of a board goes through this store (one service
// process owns the file), so the copy is the file's.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "server/RankedBoard.h"
#include "server/SqliteConnection.h"
#include "server/Store.h"

namespace scoreboard {

class SqliteStore : public Store {
 public:
  // Throws when another process (or store) serves the file: its boards in memory would not
  // see that one's writes.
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
  // An exclusive flock(2) on the database file, held until every connection has closed.
  struct FileOwner {
    explicit FileOwner(const std::filesystem::path& file);
    ~FileOwner();
    int descriptor = -1;
  };
  struct Reader {
    std::mutex lock;
    std::unique_ptr<SqliteConnection> connection;
  };
  // A reader connection not in use (or the next one, waited for), held while the lambda runs.
  template <typename Read>
  auto WithReader(Read read);
  // A board read from memory under the shared lock; loaded from the file on first use.
  template <typename Answer>
  auto WithBoard(const std::string& board, Answer answer);
  // The board in memory (read from the file if it is not yet); the lock held exclusively.
  // `keepEmpty`: a board without entries is kept only for a write (reads of any day's name
  // must not fill memory with empty boards).
  RankedBoard* LoadedBoard(const std::string& board, bool keepEmpty);
  // After a write's commit: the entry as the file now holds it, copied into memory.
  struct Written {
    std::string board;
    int64_t rankKey = 0;
    int64_t score = 0;
    std::string name;
  };
  static std::optional<Written> ReadBack(SqliteConnection& db, const std::string& board, const std::string& player);
  int64_t Remember(const std::string& player, const Written& written);
  BoardEntry Named(const RankedBoard::Placed& placed) const;
  static void UpdateEntry(SqliteConnection& db, const std::string& board, const std::string& player, int64_t score,
                          int64_t atMs, const std::string& record, bool onlyIfBetter);

  FileOwner owner_;  // first: closed last
  std::mutex writeLock_;
  std::unique_ptr<SqliteConnection> writer_;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::atomic<size_t> nextReader_{0};
  // Boards in memory, and the names of the players on them. Reads share the lock; a write's
  // copy (after its commit) and a board's first load take it alone.
  std::shared_mutex boardsLock_;
  std::unordered_map<std::string, std::unique_ptr<RankedBoard>> boards_;
  std::unordered_map<std::string, std::string> names_;
  std::mutex callsLock_;
  std::unordered_map<std::string, std::pair<int64_t, int64_t>> calls_;  // who -> (minute, count)
};

}  // namespace scoreboard
