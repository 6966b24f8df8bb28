// Where the score service keeps players, issued rounds and boards: one interface, with SQLite for
// one machine and Redis (one server or a cluster) for many service processes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scoreboard {

struct Player {
  std::string id;
  std::string name;
};

// A ranked round as issued: good for one result until `expiresMs` (wall clock, milliseconds).
struct IssuedRound {
  std::string id;
  std::string player;
  int32_t level = 0;
  uint32_t seed = 0;
  int64_t issuedMs = 0;
  int64_t expiresMs = 0;
  // Today's round: its day ("2027-01-02"), and whether it is one of the player's first three
  // of that day (only those rank on the day's board).
  std::string day;
  bool ranksToday = false;
};

// One entry of a board: a player's best value there and the round that earned it.
struct BoardEntry {
  int64_t rank = 0;
  std::string player;
  std::string name;
  int64_t score = 0;
};

struct BoardPage {
  std::vector<BoardEntry> entries;
  std::optional<BoardEntry> me;
};

// What a verified result puts on one board: the player's entry there becomes `score` (with the
// round's record) if that is better than the entry held.
struct BoardUpdate {
  std::string board;
  int64_t score = 0;
};

struct VerifiedResult {
  IssuedRound round;
  std::string playerName;
  std::string record;   // the round record as received, kept for watching
  int64_t atMs = 0;     // when it was verified: the tie-break, earlier first
  std::vector<BoardUpdate> updates;
  // Today's rounds share one seed: a digest of the hand played, which no other result may
  // bring again (a record watched on the board and sent as one's own). Empty for other rounds.
  std::string handDigest;
};

enum class SaveOutcome { Saved, RoundTaken, HandTaken };

class Store {
 public:
  virtual ~Store() = default;

  // Players. The secret is never stored, only its hash (hex SHA-256).
  virtual void AddPlayer(const Player& player, const std::string& secretHash) = 0;
  virtual std::optional<Player> PlayerBySecret(const std::string& secretHash) = 0;
  // The name shown on every board the player is on changes with it.
  virtual void Rename(const std::string& player, const std::string& name) = 0;

  // Rounds. FindRound gives a round not yet used and not expired at `nowMs`.
  virtual void AddRound(const IssuedRound& round) = 0;
  virtual std::optional<IssuedRound> FindRound(const std::string& id, int64_t nowMs) = 0;
  // Today's attempts: counts one more for the player and gives the count, this one included.
  virtual int64_t CountTodayAttempt(const std::string& player, const std::string& day) = 0;
  virtual int64_t TodayAttempts(const std::string& player, const std::string& day) = 0;

  // Takes the round (once only) and applies the updates, as one write: either the round is
  // spent and every board holds its best, or nothing changed. Gives each board's rank after.
  // HandTaken: a result with the same hand digest came before.
  virtual SaveOutcome SaveResult(const VerifiedResult& result, std::map<std::string, int64_t>& ranks) = 0;
  // Sets an entry to `score` (better or not), with the record of the entry `fromBoard` holds for
  // the player; the report of the best-level board. Gives the rank, 0 without an entry.
  virtual int64_t SetEntryFrom(const std::string& board, const std::string& fromBoard, const std::string& player,
                               const std::string& name, int64_t score, int64_t atMs) = 0;

  // Reading boards: the player's entry (if any), the first `limit` entries or those around the
  // player's rank, a ranked entry's record.
  virtual std::optional<BoardEntry> Entry(const std::string& board, const std::string& player) = 0;
  virtual BoardPage ReadBoard(const std::string& board, const std::string& player, int64_t limit, bool aroundMe) = 0;
  virtual std::optional<std::string> RecordAt(const std::string& board, int64_t rank) = 0;

  // Rate limits: counts one more call of `who` in the minute `minute` and gives the count.
  virtual int64_t CountCall(const std::string& who, int64_t minute) = 0;
};

}  // namespace scoreboard
