// Keys and scripts of the Redis store.
//   cb:{p:ID}            hash: name, secret (the secret's hash)
//   cb:{p:ID}:boards     set of the boards the player is on (a rename updates their names)
//   cb:{p:ID}:today:DAY  today's attempts
//   cb:{s:HASH}          hash: player, name (sign-in by secret in one read)
//   cb:{r:ID}            hash: an issued round, expiring with it; deleting it spends it
//   cb:{b:NAME}:z        sorted set: player -> rank value;  :names, :rec (records, deflated)  hashes by player
//   cb:{c:WHO}:MINUTE    a rate limit's count
//   cb:{h:DIGEST}        a hand played in today's round (kept as long as the day's board)
#include "server/RedisStore.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "server/RecordPacking.h"

namespace scoreboard {

namespace {

// Rank values: score x 2^32 plus the seconds left until 2^32 s after 2026-01-01, so that of
// two equal scores the earlier sorts first. Exact in a double for scores below 2^21.
constexpr int64_t kEpochMs = 1767225600000;  // 2026-01-01T00:00:00Z
constexpr double kTwoTo32 = 4294967296.0;
constexpr int64_t kMaxScore = (int64_t{1} << 21) - 1;
constexpr int64_t kAttemptKeySeconds = 3 * 86400;

std::string PlayerKey(const std::string& id) { return "cb:{p:" + id + "}"; }
std::string SecretKey(const std::string& hash) { return "cb:{s:" + hash + "}"; }
std::string RoundKey(const std::string& id) { return "cb:{r:" + id + "}"; }
std::string BoardKey(const std::string& board, const char* part) { return "cb:{b:" + board + "}:" + part; }

// KEYS: ranks, names, records. ARGV: player, rank value, name, record, only if better (1/0),
// seconds the board is kept after this write (0: for ever). Gives the player's rank from 0.
const char* kUpdateScript = R"(
local held = redis.call('ZSCORE', KEYS[1], ARGV[1])
if (not held) or ARGV[5] == '0' or tonumber(ARGV[2]) > tonumber(held) then
  redis.call('ZADD', KEYS[1], ARGV[2], ARGV[1])
  redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
  redis.call('HSET', KEYS[3], ARGV[1], ARGV[4])
end
if ARGV[6] ~= '0' then
  for i = 1, 3 do redis.call('EXPIRE', KEYS[i], ARGV[6]) end
end
return redis.call('ZREVRANK', KEYS[1], ARGV[1])
)";

// A day's board is read for a week after its day, then Redis lets it go.
constexpr int64_t kDayBoardSeconds = 8 * 86400;

// KEYS: ranks, names. ARGV: player ('' for none), count, around the player (1/0).
// Gives {first rank from 0, my rank or -1, my rank value, my name, then player, value, name...}.
const char* kReadScript = R"(
local mine = -1
local myValue = ''
local myName = ''
if ARGV[1] ~= '' then
  local rank = redis.call('ZREVRANK', KEYS[1], ARGV[1])
  if rank then
    mine = rank
    myValue = redis.call('ZSCORE', KEYS[1], ARGV[1])
    myName = redis.call('HGET', KEYS[2], ARGV[1]) or ''
  end
end
local count = tonumber(ARGV[2])
local first = 0
if ARGV[3] == '1' and mine >= 0 then first = math.max(0, mine - math.floor(count / 2)) end
local out = {first, mine, myValue, myName}
if count > 0 then
  local range = redis.call('ZREVRANGE', KEYS[1], first, first + count - 1, 'WITHSCORES')
  for i = 1, #range, 2 do
    out[#out + 1] = range[i]
    out[#out + 1] = range[i + 1]
    out[#out + 1] = redis.call('HGET', KEYS[2], range[i]) or ''
  end
end
return out
)";

// KEYS: ranks, records. ARGV: rank from 0. Gives the record or nil.
const char* kRecordScript = R"(
local at = redis.call('ZREVRANGE', KEYS[1], ARGV[1], ARGV[1])
if #at == 0 then return false end
return redis.call('HGET', KEYS[2], at[1])
)";

// KEYS: a count. ARGV: seconds it is kept.
const char* kCountScript = R"(
local count = redis.call('INCR', KEYS[1])
if count == 1 then redis.call('EXPIRE', KEYS[1], ARGV[1]) end
return count
)";

int64_t AsInteger(const RedisReply& reply) {
  if (reply.type == RedisReply::Type::Integer) return reply.integer;
  if (reply.type == RedisReply::Type::Text) return std::stoll(reply.text);
  return 0;
}

}  // namespace

RedisStore::RedisStore(std::vector<RedisEndpoint> nodes) : redis_(std::move(nodes)) {}

double RedisStore::RankValue(int64_t score, int64_t atMs) {
  int64_t seconds = std::clamp<int64_t>((atMs - kEpochMs) / 1000, 0, (int64_t{1} << 32) - 1);
  return static_cast<double>(std::clamp<int64_t>(score, 0, kMaxScore)) * kTwoTo32 + (kTwoTo32 - 1 - static_cast<double>(seconds));
}

int64_t RedisStore::ScoreOf(double rankValue) { return static_cast<int64_t>(std::floor(rankValue / kTwoTo32)); }

RedisReply RedisStore::Checked(const std::vector<std::string>& arguments, const std::string& key) {
  RedisReply reply = redis_.Command(arguments, key);
  if (reply.type == RedisReply::Type::Error) throw std::runtime_error("Redis " + arguments[0] + ": " + reply.text);
  return reply;
}

void RedisStore::AddPlayer(const Player& player, const std::string& secretHash) {
  Checked({"HSET", PlayerKey(player.id), "name", player.name, "secret", secretHash}, PlayerKey(player.id));
  Checked({"HSET", SecretKey(secretHash), "player", player.id, "name", player.name}, SecretKey(secretHash));
}

std::optional<Player> RedisStore::PlayerBySecret(const std::string& secretHash) {
  RedisReply reply = Checked({"HMGET", SecretKey(secretHash), "player", "name"}, SecretKey(secretHash));
  if (reply.elements.size() != 2 || reply.elements[0].IsNil()) return std::nullopt;
  return Player{reply.elements[0].text, reply.elements[1].text};
}

void RedisStore::Rename(const std::string& player, const std::string& name) {
  RedisReply secret = Checked({"HGET", PlayerKey(player), "secret"}, PlayerKey(player));
  Checked({"HSET", PlayerKey(player), "name", name}, PlayerKey(player));
  if (!secret.IsNil()) Checked({"HSET", SecretKey(secret.text), "name", name}, SecretKey(secret.text));
  RedisReply boards = Checked({"SMEMBERS", PlayerKey(player) + ":boards"}, PlayerKey(player));
  for (const RedisReply& board : boards.elements) {
    std::string names = BoardKey(board.text, "names");
    Checked({"HSET", names, player, name}, names);
  }
}

void RedisStore::AddRound(const IssuedRound& round) {
  std::string key = RoundKey(round.id);
  Checked({"HSET", key, "player", round.player, "level", std::to_string(round.level), "seed", std::to_string(round.seed),
           "issued", std::to_string(round.issuedMs), "expires", std::to_string(round.expiresMs), "day", round.day,
           "ranksToday", round.ranksToday ? "1" : "0"},
          key);
  Checked({"PEXPIREAT", key, std::to_string(round.expiresMs)}, key);
}

std::optional<IssuedRound> RedisStore::FindRound(const std::string& id, int64_t nowMs) {
  std::string key = RoundKey(id);
  RedisReply reply = Checked({"HMGET", key, "player", "level", "seed", "issued", "expires", "day", "ranksToday"}, key);
  if (reply.elements.size() != 7 || reply.elements[0].IsNil()) return std::nullopt;
  IssuedRound round;
  round.id = id;
  round.player = reply.elements[0].text;
  round.level = static_cast<int32_t>(AsInteger(reply.elements[1]));
  round.seed = static_cast<uint32_t>(AsInteger(reply.elements[2]));
  round.issuedMs = AsInteger(reply.elements[3]);
  round.expiresMs = AsInteger(reply.elements[4]);
  round.day = reply.elements[5].text;
  round.ranksToday = reply.elements[6].text == "1";
  if (round.expiresMs <= nowMs) return std::nullopt;
  return round;
}

int64_t RedisStore::CountTodayAttempt(const std::string& player, const std::string& day) {
  std::string key = PlayerKey(player) + ":today:" + day;
  return AsInteger(Checked({"EVAL", kCountScript, "1", key, std::to_string(kAttemptKeySeconds)}, key));
}

int64_t RedisStore::TodayAttempts(const std::string& player, const std::string& day) {
  std::string key = PlayerKey(player) + ":today:" + day;
  RedisReply reply = Checked({"GET", key}, key);
  return reply.IsNil() ? 0 : AsInteger(reply);
}

int64_t RedisStore::UpdateBoard(const std::string& board, const std::string& player, const std::string& name,
                                int64_t score, int64_t atMs, const std::string& record, bool onlyIfBetter) {
  std::string ranks = BoardKey(board, "z");
  char value[64];
  std::snprintf(value, sizeof value, "%.17g", RankValue(score, atMs));
  RedisReply rank = Checked({"EVAL", kUpdateScript, "3", ranks, BoardKey(board, "names"), BoardKey(board, "rec"), player,
                             value, name, record, onlyIfBetter ? "1" : "0",
                             board.rfind("today-", 0) == 0 ? std::to_string(kDayBoardSeconds) : "0"},
                            ranks);
  Checked({"SADD", PlayerKey(player) + ":boards", board}, PlayerKey(player));
  return rank.IsNil() ? 0 : AsInteger(rank) + 1;
}

SaveOutcome RedisStore::SaveResult(const VerifiedResult& result, std::map<std::string, int64_t>& ranks) {
  // Spending the round is the one atomic step across nodes: whoever deletes it owns the result.
  std::string key = RoundKey(result.round.id);
  if (AsInteger(Checked({"DEL", key}, key)) != 1) return SaveOutcome::RoundTaken;
  if (!result.handDigest.empty()) {
    std::string hand = "cb:{h:" + result.handDigest + "}";
    if (Checked({"SET", hand, "1", "NX", "EX", std::to_string(kDayBoardSeconds)}, hand).IsNil()) return SaveOutcome::HandTaken;
  }
  std::string packed = RecordPacking::Pack(result.record);
  for (const BoardUpdate& update : result.updates)
    ranks[update.board] = UpdateBoard(update.board, result.round.player, result.playerName, update.score, result.atMs, packed, true);
  return SaveOutcome::Saved;
}

int64_t RedisStore::SetEntryFrom(const std::string& board, const std::string& fromBoard, const std::string& player,
                                 const std::string& name, int64_t score, int64_t atMs) {
  std::string records = BoardKey(fromBoard, "rec");
  RedisReply record = Checked({"HGET", records, player}, records);
  return UpdateBoard(board, player, name, score, atMs, record.IsNil() ? "" : record.text, false);
}

std::optional<BoardEntry> RedisStore::Entry(const std::string& board, const std::string& player) {
  return ReadBoard(board, player, 0, false).me;
}

BoardPage RedisStore::ReadBoard(const std::string& board, const std::string& player, int64_t limit, bool aroundMe) {
  std::string ranks = BoardKey(board, "z");
  RedisReply reply = Checked({"EVAL", kReadScript, "2", ranks, BoardKey(board, "names"), player, std::to_string(limit),
                              aroundMe ? "1" : "0"},
                             ranks);
  BoardPage page;
  if (reply.elements.size() < 4) return page;
  int64_t first = AsInteger(reply.elements[0]);
  int64_t mine = AsInteger(reply.elements[1]);
  if (mine >= 0)
    page.me = BoardEntry{mine + 1, player, reply.elements[3].text, ScoreOf(std::stod(reply.elements[2].text))};
  for (size_t i = 4; i + 2 < reply.elements.size(); i += 3)
    page.entries.push_back({first + 1 + static_cast<int64_t>((i - 4) / 3), reply.elements[i].text,
                            reply.elements[i + 2].text, ScoreOf(std::stod(reply.elements[i + 1].text))});
  return page;
}

std::optional<std::string> RedisStore::RecordAt(const std::string& board, int64_t rank) {
  std::string ranks = BoardKey(board, "z");
  RedisReply reply = Checked({"EVAL", kRecordScript, "2", ranks, BoardKey(board, "rec"), std::to_string(rank - 1)}, ranks);
  if (reply.IsNil() || reply.text.empty()) return std::nullopt;
  return RecordPacking::Unpack(reply.text);
}

int64_t RedisStore::CountCall(const std::string& who, int64_t minute) {
  std::string key = "cb:{c:" + who + "}:" + std::to_string(minute);
  return AsInteger(Checked({"EVAL", kCountScript, "1", key, "120"}, key));
}

}  // namespace scoreboard
