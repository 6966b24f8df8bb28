// The one-machine store's tables and queries, and its boards in memory. A board's order:
// higher score first, then the earlier entry; a rank is one more than the entries ahead.
#include "server/SqliteStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace scoreboard {

namespace {

// Keeps players, rounds and board entries in an SQLite file and answers board reads from ranked
// copies in memory. Writes go through one connection under writeLock_; disk reads borrow a
// connection from a pool in WithReader. A board is loaded from disk on first use, and a saved
// entry is committed first and then copied into memory by Remember. Where locks nest, the order is
// writeLock_, then boardsLock_, then a reader's lock; taking them the other way round could
// deadlock.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY, name TEXT NOT NULL, secret_hash TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS rounds (
  id TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id), level INTEGER NOT NULL,
  seed INTEGER NOT NULL, issued_ms INTEGER NOT NULL, expires_ms INTEGER NOT NULL,
  day TEXT NOT NULL, ranks_today INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS today_attempts (
  player TEXT NOT NULL, day TEXT NOT NULL, count INTEGER NOT NULL, PRIMARY KEY (player, day));
CREATE TABLE IF NOT EXISTS entries (
  board TEXT NOT NULL, player TEXT NOT NULL REFERENCES players(id), score INTEGER NOT NULL,
  at_ms INTEGER NOT NULL, rank_key INTEGER NOT NULL, record TEXT NOT NULL, PRIMARY KEY (board, player));
CREATE INDEX IF NOT EXISTS entries_by_rank ON entries (board, rank_key DESC, player);
CREATE TABLE IF NOT EXISTS hands (digest TEXT PRIMARY KEY);
)";

// A board's order in one number, higher first: the score, then the earlier entry. Reads walk
// the index by it, so the entries around a rank cost the entries shown, not those ahead.
int64_t RankKey(int64_t score, int64_t atMs) {
  constexpr int64_t kMs = int64_t{1} << 42;  // about 139 years of milliseconds
  // One point of score outweighs any time difference. With score 5, an entry at 1000 ms gets 5 *
  // 2^42 + 2^42 - 1 - 1000, which is 1000 more than one at 2000 ms, so the earlier ranks higher.
  // The clamps keep the largest key at 2^62 - 1, inside int64_t; scores above 1,048,575 share one
  // score part.
  return std::clamp<int64_t>(score, 0, (int64_t{1} << 20) - 1) * kMs + (kMs - 1 - std::clamp<int64_t>(atMs, 0, kMs - 1));
}

// Boards loaded without an entry are kept in memory up to this many boards in all: reads of
// names no one has played (any day's board) must not fill memory.
constexpr size_t kEmptyBoardsUpTo = 4096;

// Stands in for a board that LoadedBoard declined to keep, so the answer functions see an empty
// board and need no null case.
const RankedBoard kNoEntries;

}  // namespace

// Not inherited by the replay workers: a worker outliving a killed service must not keep the
// file from the service started again.
SqliteStore::FileOwner::FileOwner(const std::filesystem::path& file) {
  descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close, which may change errno.
    int error = errno;
    close(descriptor);
    throw std::runtime_error(file.string() + (error == EWOULDBLOCK ? " is served by another candy-board: one process owns an SQLite store"
                                                                   : ": cannot lock it: " + std::string(std::strerror(error))));
  }
}

// Closing the descriptor also gives up the flock, so another process can then own the file.
SqliteStore::FileOwner::~FileOwner() { close(descriptor); }

// The owner lock is taken before a connection touches the file. The writer creates the tables
// before the readers open, and a reader count below one still gives one reader.
SqliteStore::SqliteStore(const std::filesystem::path& file, int readers) : owner_(file) {
  writer_ = std::make_unique<SqliteConnection>(file);
  writer_->Execute(kSchema);
  for (int r = 0; r < std::max(1, readers); ++r) {
    auto reader = std::make_unique<Reader>();
    reader->connection = std::make_unique<SqliteConnection>(file);
    readers_.push_back(std::move(reader));
  }
}

template <typename Read>
auto SqliteStore::WithReader(Read read) {
  // The starting place moves on with each call to spread the load. With 4 readers, ticket 6 tries
  // 2, 3, 0 and 1, and if those are taken it waits for 2.
  size_t start = nextReader_.fetch_add(1);
  for (size_t i = 0; i < readers_.size(); ++i) {
    Reader& reader = *readers_[(start + i) % readers_.size()];
    std::unique_lock held(reader.lock, std::try_to_lock);
    // The connection's lock is held until read returns, so a query made inside it is reset before
    // another thread can use the connection. Results must be values, not references into the
    // query.
    if (held) return read(*reader.connection);
  }
  Reader& reader = *readers_[start % readers_.size()];
  std::lock_guard held(reader.lock);
  return read(*reader.connection);
}

// An id or secret hash that already exists breaks a constraint and throws.
void SqliteStore::AddPlayer(const Player& player, const std::string& secretHash) {
  std::lock_guard held(writeLock_);
  writer_->Query("INSERT INTO players (id, name, secret_hash) VALUES (?1, ?2, ?3)")
      .Bind(1, player.id).Bind(2, player.name).Bind(3, secretHash).Run();
}

std::optional<Player> SqliteStore::PlayerBySecret(const std::string& secretHash) {
  return WithReader([&](SqliteConnection& db) -> std::optional<Player> {
    auto query = db.Query("SELECT id, name FROM players WHERE secret_hash = ?1");
    query.Bind(1, secretHash);
    if (!query.Step()) return std::nullopt;
    return Player{query.Text(0), query.Text(1)};
  });
}

void SqliteStore::Rename(const std::string& player, const std::string& name) {
  std::lock_guard held(writeLock_);
  writer_->Query("UPDATE players SET name = ?2 WHERE id = ?1").Bind(1, player).Bind(2, name).Run();
  // The table is changed first, then the name in memory. A player not yet in names_ needs nothing
  // here, as loading a board brings the name from the table. The boards show the new name without
  // being loaded again.
  std::unique_lock alone(boardsLock_);
  auto shown = names_.find(player);
  if (shown != names_.end()) shown->second = name;
}

// With foreign keys on, a round for an unknown player throws.
void SqliteStore::AddRound(const IssuedRound& round) {
  std::lock_guard held(writeLock_);
  writer_->Query("INSERT INTO rounds (id, player, level, seed, issued_ms, expires_ms, day, ranks_today) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
      .Bind(1, round.id).Bind(2, round.player).Bind(3, round.level).Bind(4, static_cast<int64_t>(round.seed))
      .Bind(5, round.issuedMs).Bind(6, round.expiresMs).Bind(7, round.day).Bind(8, round.ranksToday ? 1 : 0).Run();
}

// An unknown, a used and an expired round all give nullopt. The end is exclusive: a round with
// expires_ms 1000 is found at 999 but not at 1000. Finding a round does not reserve it; SaveResult
// checks again that it is unused.
std::optional<IssuedRound> SqliteStore::FindRound(const std::string& id, int64_t nowMs) {
  return WithReader([&](SqliteConnection& db) -> std::optional<IssuedRound> {
    auto query = db.Query("SELECT player, level, seed, issued_ms, expires_ms, day, ranks_today FROM rounds "
                          "WHERE id = ?1 AND used = 0 AND expires_ms > ?2");
    query.Bind(1, id).Bind(2, nowMs);
    if (!query.Step()) return std::nullopt;
    IssuedRound round;
    round.id = id;
    round.player = query.Text(0);
    round.level = static_cast<int32_t>(query.Int(1));
    round.seed = static_cast<uint32_t>(query.Int(2));
    round.issuedMs = query.Int(3);
    round.expiresMs = query.Int(4);
    round.day = query.Text(5);
    round.ranksToday = query.Int(6) != 0;
    return round;
  });
}

int64_t SqliteStore::CountTodayAttempt(const std::string& player, const std::string& day) {
  std::lock_guard held(writeLock_);
  // The increment and the read share one transaction, so the returned count includes this attempt:
  // 1 for the first of the day, 2 for the second.
  SqliteTransaction transaction(*writer_);
  writer_->Query("INSERT INTO today_attempts (player, day, count) VALUES (?1, ?2, 1) "
                 "ON CONFLICT (player, day) DO UPDATE SET count = count + 1")
      .Bind(1, player).Bind(2, day).Run();
  auto query = writer_->Query("SELECT count FROM today_attempts WHERE player = ?1 AND day = ?2");
  query.Bind(1, player).Bind(2, day);
  int64_t count = query.Step() ? query.Int(0) : 0;
  transaction.Commit();
  return count;
}

int64_t SqliteStore::TodayAttempts(const std::string& player, const std::string& day) {
  return WithReader([&](SqliteConnection& db) -> int64_t {
    auto query = db.Query("SELECT count FROM today_attempts WHERE player = ?1 AND day = ?2");
    query.Bind(1, player).Bind(2, day);
    return query.Step() ? query.Int(0) : 0;
  });
}

void SqliteStore::UpdateEntry(SqliteConnection& db, const std::string& board, const std::string& player, int64_t score,
                              int64_t atMs, const std::string& record, bool onlyIfBetter) {
  // With onlyIfBetter, a tie changes nothing, so the older entry keeps its time and its place.
  // Otherwise a lower score may replace a higher one, but an identical score and record leave the
  // row alone: writing it again with a later at_ms would drop the player behind others with the
  // same score.
  db.Query(onlyIfBetter
               ? "INSERT INTO entries (board, player, score, at_ms, rank_key, record) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                 "ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, at_ms = excluded.at_ms, "
                 "rank_key = excluded.rank_key, record = excluded.record WHERE excluded.score > entries.score"
               : "INSERT INTO entries (board, player, score, at_ms, rank_key, record) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                 "ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, at_ms = excluded.at_ms, "
                 "rank_key = excluded.rank_key, record = excluded.record "
                 "WHERE excluded.score <> entries.score OR excluded.record <> entries.record")
      .Bind(1, board).Bind(2, player).Bind(3, score).Bind(4, atMs).Bind(5, RankKey(score, atMs)).Bind(6, record).Run();
}

// Reads the row as it stands after UpdateEntry, which may be an older, better entry than the one
// just offered. It must use the writer's connection, since the readers cannot see the change
// before the commit.
std::optional<SqliteStore::Written> SqliteStore::ReadBack(SqliteConnection& db, const std::string& board,
                                                         const std::string& player) {
  auto query = db.Query("SELECT e.rank_key, e.score, p.name FROM entries e JOIN players p ON p.id = e.player "
                        "WHERE e.board = ?1 AND e.player = ?2");
  query.Bind(1, board).Bind(2, player);
  if (!query.Step()) return std::nullopt;
  return Written{board, query.Int(0), query.Int(1), query.Text(2)};
}

// The caller must hold boardsLock_ exclusively, as this fills both boards_ and names_. With
// keepEmpty the result is not null; without it, null means the board has no entries and the limit
// on kept boards is reached.
RankedBoard* SqliteStore::LoadedBoard(const std::string& board, bool keepEmpty) {
  auto found = boards_.find(board);
  if (found != boards_.end()) return found->second.get();
  auto loaded = std::make_unique<RankedBoard>();
  WithReader([&](SqliteConnection& db) {
    auto query = db.Query("SELECT e.player, e.rank_key, e.score, p.name FROM entries e JOIN players p ON p.id = e.player "
                          "WHERE e.board = ?1");
    query.Bind(1, board);
    while (query.Step()) {
      std::string player = query.Text(0);
      loaded->Set(player, query.Int(1), query.Int(2));
      names_[player] = query.Text(3);
    }
  });
  if (loaded->Size() == 0 && !keepEmpty && boards_.size() >= kEmptyBoardsUpTo) return nullptr;
  return boards_.emplace(board, std::move(loaded)).first->second.get();
}

template <typename Answer>
auto SqliteStore::WithBoard(const std::string& board, Answer answer) {
  {
    // A board already loaded is read under the shared lock, so many readers can go on together.
    std::shared_lock shared(boardsLock_);
    auto found = boards_.find(board);
    if (found != boards_.end()) return answer(static_cast<const RankedBoard&>(*found->second));
  }
  std::unique_lock alone(boardsLock_);
  // Another thread may have loaded the board between the two locks; LoadedBoard looks it up again
  // before it goes to disk.
  const RankedBoard* loaded = LoadedBoard(board, false);
  // The answer runs with the lock still held, so it must return values and not references into the
  // board.
  return answer(loaded ? *loaded : kNoEntries);
}

// Needs boardsLock_ held exclusively and the entry already committed. If the board was not in
// memory, LoadedBoard reads it from disk with this entry in it, and setting the entry again gives
// the same values.
int64_t SqliteStore::Remember(const std::string& player, const Written& written) {
  RankedBoard* board = LoadedBoard(written.board, true);
  board->Set(player, written.rankKey, written.score);
  names_[player] = written.name;
  return board->Find(player)->rank;
}

// Reads names_, so the caller must hold boardsLock_, shared or exclusive. A player without a known
// name gets an empty one.
BoardEntry SqliteStore::Named(const RankedBoard::Placed& placed) const {
  auto name = names_.find(placed.player);
  return BoardEntry{placed.rank, placed.player, name == names_.end() ? std::string() : name->second, placed.score};
}

SaveOutcome SqliteStore::SaveResult(const VerifiedResult& result, std::map<std::string, int64_t>& ranks) {
  // Held until the memory copy is done too, so two saves reach the boards in the order they
  // reached the disk.
  std::lock_guard held(writeLock_);
  SqliteTransaction transaction(*writer_);
  writer_->Query("UPDATE rounds SET used = 1 WHERE id = ?1 AND used = 0").Bind(1, result.round.id).Run();
  // The update matches only an unused round, so of two results for the same round the second
  // changes no row and stops here. Leaving without Commit rolls the transaction back.
  if (writer_->Changes() != 1) return SaveOutcome::RoundTaken;
  if (!result.handDigest.empty()) {
    writer_->Query("INSERT OR IGNORE INTO hands (digest) VALUES (?1)").Bind(1, result.handDigest).Run();
    if (writer_->Changes() != 1) return SaveOutcome::HandTaken;  // rolled back: the round stays open
  }
  std::vector<Written> written;
  for (const BoardUpdate& update : result.updates) {
    UpdateEntry(*writer_, update.board, result.round.player, update.score, result.atMs, result.record, true);
    // Boards without an entry to read back keep rank 0; the others get their real rank after the
    // commit.
    ranks[update.board] = 0;
    // Collected even when the score was no improvement, so the caller still learns the rank of the
    // player's standing entry.
    if (auto entry = ReadBack(*writer_, update.board, result.round.player)) written.push_back(*entry);
  }
  transaction.Commit();
  // Copied to memory once on disk, before the result is acknowledged: the next read sees it.
  std::unique_lock alone(boardsLock_);
  for (const Written& entry : written) ranks[entry.board] = Remember(result.round.player, entry);
  return SaveOutcome::Saved;
}

int64_t SqliteStore::SetEntryFrom(const std::string& board, const std::string& fromBoard, const std::string& player,
                                  const std::string& /*name: the players table holds it*/, int64_t score, int64_t atMs) {
  std::lock_guard held(writeLock_);
  SqliteTransaction transaction(*writer_);
  auto from = writer_->Query("SELECT record FROM entries WHERE board = ?1 AND player = ?2");
  from.Bind(1, fromBoard).Bind(2, player);
  // Without an entry on the source board the record is stored empty, which RecordAt reports as no
  // record.
  std::string record = from.Step() ? from.Text(0) : std::string();
  // Passing false lets the score go down as well as up.
  UpdateEntry(*writer_, board, player, score, atMs, record, false);
  auto entry = ReadBack(*writer_, board, player);
  transaction.Commit();
  if (!entry) return 0;
  std::unique_lock alone(boardsLock_);
  return Remember(player, *entry);
}

std::optional<BoardEntry> SqliteStore::Entry(const std::string& board, const std::string& player) {
  return WithBoard(board, [&](const RankedBoard& ranked) -> std::optional<BoardEntry> {
    auto placed = ranked.Find(player);
    if (!placed) return std::nullopt;
    return Named(*placed);
  });
}

BoardPage SqliteStore::ReadBoard(const std::string& board, const std::string& player, int64_t limit, bool aroundMe) {
  return WithBoard(board, [&](const RankedBoard& ranked) {
    BoardPage page;
    std::optional<RankedBoard::Placed> me;
    if (!player.empty()) me = ranked.Find(player);
    if (me) page.me = Named(*me);
    // A player without an entry gets the top of the board even when aroundMe is set. page.me is
    // filled apart from this list, so it may hold an entry the page does not show.
    for (const RankedBoard::Placed& placed : aroundMe && me ? ranked.Around(*me, limit) : ranked.Top(limit))
      page.entries.push_back(Named(placed));
    return page;
  });
}

std::optional<std::string> SqliteStore::RecordAt(const std::string& board, int64_t rank) {
  // Boards in memory hold no records, so the rank is first turned into a player and the record is
  // then read from disk. The board lock is released in between; the record is the one the player's
  // entry holds at the later read.
  auto player = WithBoard(board, [&](const RankedBoard& ranked) { return ranked.PlayerAt(rank); });
  if (!player) return std::nullopt;
  return WithReader([&](SqliteConnection& db) -> std::optional<std::string> {
    auto query = db.Query("SELECT record FROM entries WHERE board = ?1 AND player = ?2");
    query.Bind(1, board).Bind(2, *player);
    if (!query.Step() || query.Text(0).empty()) return std::nullopt;
    return query.Text(0);
  });
}

int64_t SqliteStore::CountCall(const std::string& who, int64_t minute) {
  // One machine, one process: the counts live in memory, the last minute's only.
  std::lock_guard held(callsLock_);
  // Once more than 100,000 callers are held, those last counted in another minute are dropped;
  // callers of the current minute keep their counts.
  if (calls_.size() > 100000) std::erase_if(calls_, [minute](const auto& item) { return item.second.first != minute; });
  auto& [countedMinute, count] = calls_[who];
  // Three calls in minute 7 return 1, 2 and 3, and the first in minute 8 returns 1 again. A new
  // caller starts from a zero count.
  if (countedMinute != minute) count = 0;
  countedMinute = minute;
  return ++count;
}

}  // namespace scoreboard
