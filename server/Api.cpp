// Each call of the API: its checks (each refusal one status and one line), then the store.
#include "server/Api.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/PlayerName.h"
#include "server/Secrets.h"
#include "server/TodayRound.h"

namespace scoreboard {

namespace {

using Json = nlohmann::json;

// Result compares the record's "format" field with this text exactly and refuses anything else
// with 422 before a replay is started.
constexpr const char* kRecordFormat = "candy-round/1";
constexpr const char* kVerifiedBest = "verified-best";  // the best level completed, kept apart from the reported board
// A longer bearer text is refused before it is hashed or looked up in the store.
constexpr size_t kMaxSecretText = 128;
constexpr int64_t kDefaultLimit = 10;
constexpr int64_t kMaxLimit = 100;
// SignedIn still inserts at exactly this size, so known_ can reach 200001 entries; only above the
// cap does it first drop the expired ones.
constexpr size_t kKnownPlayers = 200000;
constexpr int64_t kKnownForMs = 5000;

// A refusal: thrown by a check, answered as {"error": message}.
struct Refusal : std::runtime_error {
  int status;
  // Extra headers for the answer, such as Limit's Retry-After. Handle copies them, while the
  // replay callback in Result sends only status and message, so a check made in Verified can't
  // rely on them.
  std::vector<std::pair<std::string, std::string>> headers;
  Refusal(int code, const std::string& message) : std::runtime_error(message), status(code) {}
};

ApiAnswer Answer(int status, const Json& body) { return {status, body.dump(), {}}; }

ApiAnswer ErrorAnswer(int status, const std::string& message) { return Answer(status, Json{{"error", message}}); }

// Empty parts are dropped, so leading, doubled and trailing slashes don't count: "/api/v1//today/"
// gives "api", "v1", "today", which Route sees as depth 3.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    // After the last part, slash equals path.size(), so this moves start one past it and ends the
    // loop.
    start = slash + 1;
  }
  return parts;
}

// Returns the value as sent, from the first pair with that name: "limit=5&around=me" gives "me"
// for "around". A missing name, a bare name and an empty value all give "", so callers can't tell
// them apart.
std::string QueryValue(const std::string& query, const std::string& name) {
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(start, end - start);
    size_t equals = pair.find('=');
    // Without an equals sign the substr takes the whole pair, which is how a bare name still
    // matches.
    if (pair.substr(0, equals) == name) return equals == std::string::npos ? "" : pair.substr(equals + 1);
    start = end + 1;
  }
  return "";
}

Json ParseObject(const std::string& body) {
  // The false turns parse exceptions off: a syntax error comes back as a discarded value and gets
  // its own message. Missing or mistyped fields are left to at() and get(), whose exceptions
  // Handle answers with 400.
  Json json = Json::parse(body, nullptr, false);
  if (json.is_discarded()) throw Refusal(400, "bad JSON: the body is not a JSON text");
  if (!json.is_object()) throw Refusal(400, "bad JSON: the body is not a JSON object");
  return json;
}

// Takes digits only, so signs, spaces and an empty text fail, while leading zeros pass ("007"
// gives 7). On failure value is left as it was, which lets Board keep its default limit.
bool ParseCount(const std::string& text, int64_t& value) {
  // Nine digits give at most 999999999, so stoll can't overflow and the casts to int32_t lose
  // nothing.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stoll(text);
  return true;
}

// What a player did in a round, apart from what the record says of it: the seed, the boosts and
// the inputs by step (the clock's readings are left out, a copy could shift them).
std::string HandDigest(const std::string& recordText) {
  Json record = Json::parse(recordText);
  // The JSON library keeps object keys sorted, so the same hand gives the same text and digest
  // whatever order its fields came in. A record without boosts digests like one whose boosts are
  // null.
  return Secrets::Sha256Hex(Json{{"seed", record.at("seed")}, {"boosts", record.value("boosts", Json())},
                                 {"inputs", record.at("inputs")}}.dump());
}

Json EntryJson(const BoardEntry& entry) { return Json{{"rank", entry.rank}, {"name", entry.name}, {"score", entry.score}}; }

}  // namespace

Api::Api(Store& store, Verifier& verifier, ApiSettings settings)
    : store_(store), verifier_(verifier), settings_(std::move(settings)) {}

// Splits the target into path and query, lets Route run the call, and turns whatever the checks
// throw into an answer. The request need only live until this returns: Result captures by value
// what it needs after the replay.
void Api::Handle(const ApiRequest& request, std::function<void(ApiAnswer)> done) {
  auto shared = std::make_shared<Done>(std::move(done));
  // Copies of once share a single Done, so the first answer uses it up and later ones do nothing.
  // Otherwise an exception thrown after an answer had gone out would send a second one from a
  // handler below.
  Done once = [shared](ApiAnswer answer) {
    if (*shared) {
      // The callback is moved out and cleared before it runs, so once is already spent if the
      // callback throws or calls back in.
      Done call = std::move(*shared);
      *shared = nullptr;
      call(std::move(answer));
    }
  };
  try {
    size_t question = request.target.find('?');
    std::string path = request.target.substr(0, question);
    std::string query = question == std::string::npos ? "" : request.target.substr(question + 1);
    Route(request, Split(path), query, once);
  } catch (const Refusal& refusal) {
    // This handler and the next must stand before the one for std::exception, their common base,
    // or each refusal would be answered with 503.
    ApiAnswer answer = ErrorAnswer(refusal.status, refusal.what());
    answer.headers = refusal.headers;
    once(answer);
  } catch (const Json::exception& failure) {
    once(ErrorAnswer(400, std::string("bad JSON: a field is missing or of the wrong type")));
  } catch (const std::exception& failure) {
    // The cause goes to the log only; the caller gets a general message.
    std::cerr << "candy-board: " << failure.what() << "\n";
    once(ErrorAnswer(503, "the store is not answering; try again later"));
  }
}

// The order decides the status: a foreign prefix gives 404, then an oversized body 413, then too
// many writes 429, and only a path that matched a call can give 405. All but Result return their
// answer, which is passed to done here.
void Api::Route(const ApiRequest& request, const std::vector<std::string>& path, const std::string& query, Done& done) {
  if (path.size() < 3 || path[0] != "api" || path[1] != "v1") throw Refusal(404, "no such call");
  const std::string& method = request.method;
  size_t depth = path.size();
  auto wants = [&](const char* expected) {
    if (method != expected) throw Refusal(405, "use " + std::string(expected) + " for this call");
  };
  // Needed before the dispatch, because a record may be far larger than other bodies: 256 KiB
  // against 4 KiB by default.
  bool isResult = depth == 5 && path[2] == "rounds" && path[4] == "result";
  if (request.body.size() > (isResult ? settings_.maxRecordBytes : settings_.maxOtherBodyBytes))
    throw Refusal(413, isResult ? "the record is larger than " + std::to_string(settings_.maxRecordBytes) + " bytes"
                                : "the body is larger than " + std::to_string(settings_.maxOtherBodyBytes) + " bytes");
  // Counted by address before any sign-in, so calls with an unknown secret or an unknown path
  // under /api/v1 count too.
  if (method != "GET") Limit("writes", "a:" + request.address, settings_.writesPerAddress);

  // The comma operator runs wants first, so a wrong method throws before the handler can touch the
  // store.
  if (depth == 3 && path[2] == "players") return wants("POST"), done(NewPlayer(request));
  if (depth == 4 && path[2] == "players" && path[3] == "me") return wants("PUT"), done(RenamePlayer(request));
  if (depth == 3 && path[2] == "rounds") return wants("POST"), done(NewRound(request));
  // Result takes done itself, since its answer comes only after the replay.
  if (isResult) return wants("POST"), Result(request, path[3], done);
  if (depth == 3 && path[2] == "reports") return wants("POST"), done(Report(request));
  if (depth == 3 && path[2] == "today") return wants("GET"), done(Today(request));
  if (depth == 4 && path[2] == "boards") return wants("GET"), done(Board(request, path[3], query));
  if (depth == 7 && path[2] == "boards" && path[4] == "entries" && path[6] == "record")
    return wants("GET"), done(Record(path[3], path[5]));
  throw Refusal(404, "no such call");
}

Player Api::SignedIn(const ApiRequest& request, bool forReading) {
  const std::string prefix = "Bearer ";
  if (request.authorization.rfind(prefix, 0) != 0)
    throw Refusal(401, "sign in first: send Authorization: Bearer SECRET");
  std::string secret = request.authorization.substr(prefix.size());
  if (secret.empty() || secret.size() > kMaxSecretText) throw Refusal(401, "unknown player secret");
  std::string hash = Secrets::Sha256Hex(secret);
  int64_t now = settings_.nowMs();
  if (forReading) {
    std::lock_guard held(knownLock_);
    auto found = known_.find(hash);
    // An entry past its time falls through to the store, whose answer then replaces it.
    if (found != known_.end() && found->second.untilMs > now) return found->second.player;
  }
  // knownLock_ is not held during this call, so a slow store doesn't hold up readers that can sign
  // in from memory.
  auto player = store_.PlayerBySecret(hash);
  if (!player) throw Refusal(401, "unknown player secret");
  std::lock_guard held(knownLock_);
  if (known_.size() > kKnownPlayers) std::erase_if(known_, [now](const auto& item) { return item.second.untilMs <= now; });
  // If the map is still over the cap after the sweep, the player signs in all the same but isn't
  // remembered. Writes come through here too and refresh the entry.
  if (known_.size() <= kKnownPlayers) known_[hash] = {*player, now + kKnownForMs};
  return *player;
}

// Counts by clock minute under a key such as "rounds:p:ID", so each kind of call and each player
// or address has its own count. `who` must begin with "a:" for an address, as the message is
// worded by that prefix.
void Api::Limit(const std::string& what, const std::string& who, int64_t perMinute) {
  int64_t minute = settings_.nowMs() / 60000;
  if (store_.CountCall(what + ":" + who, minute) <= perMinute) return;
  Refusal refusal(429, "more than " + std::to_string(perMinute) + " " + what + " a minute from this " +
                           (who.rfind("a:", 0) == 0 ? "address" : "player"));
  // Seconds until the next clock minute begins: 15 at second 45, 60 at second 0, and never 0.
  refusal.headers.push_back({"Retry-After", std::to_string(60 - (settings_.nowMs() / 1000) % 60)});
  throw refusal;
}

std::string Api::StoredBoard(const std::string& name) {
  if (name == kBestBoard) return name;
  // Only the day is read from the result, so no level list is passed.
  if (name == "today") return "today-" + TodayRound::For(settings_.nowMs(), {}).day;
  if (name.rfind("level-", 0) == 0) {
    int64_t level = 0;
    // The name is rebuilt from the number, so "level-007" and "level-7" reach the same board. A
    // level missing from the table falls through to the 404.
    if (ParseCount(name.substr(6), level) && settings_.levelSeconds.count(static_cast<int32_t>(level)))
      return "level-" + std::to_string(level);
  }
  if (name.rfind("today-", 0) == 0 && name.size() == 16) return name;  // an earlier day's board, read only
  throw Refusal(404, "no board named " + name.substr(0, 40));
}

ApiAnswer Api::NewPlayer(const ApiRequest& request) {
  // There is no player to count by yet, so the address stands in, under a key apart from the
  // "writes" that Route has counted.
  Limit("players", "a:" + request.address, settings_.reportsPerAddress);
  Json body = ParseObject(request.body);
  std::string name = body.at("name").get<std::string>();
  if (std::string problem = PlayerName::Problem(name); !problem.empty()) throw Refusal(422, problem);
  Player player{Secrets::RandomHex(16), name};
  std::string secret = Secrets::RandomHex(32);
  // The store gets only the hash; the secret itself leaves once, in the answer below. SignedIn
  // hashes what a caller sends and looks that up.
  store_.AddPlayer(player, Secrets::Sha256Hex(secret));
  return Answer(201, Json{{"player", player.id}, {"secret", secret}, {"name", player.name}});
}

ApiAnswer Api::RenamePlayer(const ApiRequest& request) {
  Player player = SignedIn(request);
  Json body = ParseObject(request.body);
  std::string name = body.at("name").get<std::string>();
  if (std::string problem = PlayerName::Problem(name); !problem.empty()) throw Refusal(422, problem);
  store_.Rename(player.id, name);
  {
    std::lock_guard held(knownLock_);
    // SignedIn may just have put the old name into known_ for another 5 s, so it is corrected
    // here. The map is keyed by secret hash, not by player id, hence the pass over all entries.
    for (auto& [hash, known] : known_)
      if (known.player.id == player.id) known.player.name = name;
  }
  return Answer(200, Json{{"player", player.id}, {"name", name}});
}

// Issues the level and seed that Result later holds the record to. A round of today takes both
// from TodayRound; any other takes the level asked for and a random seed.
ApiAnswer Api::NewRound(const ApiRequest& request) {
  Player player = SignedIn(request);
  Limit("rounds", "p:" + player.id, settings_.reportsPerAddress);
  Json body = ParseObject(request.body);
  int64_t now = settings_.nowMs();
  IssuedRound round;
  round.id = Secrets::RandomHex(16);
  round.player = player.id;
  round.issuedMs = now;
  round.expiresMs = now + settings_.roundLifetimeMs;
  if (body.contains("today") && body.at("today").get<bool>()) {
    std::vector<int32_t> levels;
    for (const auto& [number, seconds] : settings_.levelSeconds) levels.push_back(number);
    TodayRound today = TodayRound::For(now, levels);
    round.level = today.level;
    round.seed = today.seed;
    round.day = today.day;
    // The attempt is counted when the round is issued, not when its result arrives, so an
    // abandoned round uses one up. Past the ranked attempts rounds are still issued, but Verified
    // keeps them off the day's board.
    round.ranksToday = store_.CountTodayAttempt(player.id, today.day) <= TodayRound::kRankedAttempts;
  } else {
    round.level = body.at("level").get<int32_t>();
    if (!settings_.levelSeconds.count(round.level)) throw Refusal(422, "there is no level " + std::to_string(round.level));
    round.seed = Secrets::RandomSeed();
  }
  store_.AddRound(round);
  Json answer{{"round", round.id}, {"seed", round.seed}, {"level", round.level}};
  // An empty day marks an ordinary round; Verified makes the same test.
  if (!round.day.empty()) answer["today"] = Json{{"day", round.day}, {"ranked", round.ranksToday}};
  return Answer(201, answer);
}

// Compares the record with the issued round first, so that a mismatch costs no replay, then hands
// it to the verifier. Verified finishes the call once the outcome is in.
void Api::Result(const ApiRequest& request, const std::string& roundId, Done done) {
  Player player = SignedIn(request);
  Limit("results", "p:" + player.id, settings_.reportsPerAddress);
  Json record = ParseObject(request.body);
  // The id comes from the path, so its length is bounded before it reaches the store.
  auto round = store_.FindRound(roundId.substr(0, 64), settings_.nowMs());
  if (!round) throw Refusal(410, "this round is unknown, used already or expired");
  if (round->player != player.id) throw Refusal(403, "this round was issued to another player");
  if (!record.contains("format") || record.at("format") != kRecordFormat)
    throw Refusal(422, std::string("the record is not a ") + kRecordFormat + " record");
  if (record.at("level").get<int64_t>() != round->level)
    throw Refusal(422, "the record is of level " + std::to_string(record.at("level").get<int64_t>()) +
                           ", the round was issued for level " + std::to_string(round->level));
  if (record.at("seed").get<int64_t>() != static_cast<int64_t>(round->seed))
    throw Refusal(422, "the record's seed was not issued for this round");
  if (!record.at("inputs").is_array() || record.at("inputs").size() > settings_.maxInputs)
    throw Refusal(422, "the record has more than " + std::to_string(settings_.maxInputs) + " inputs");
  // The lifetime in steps at 60 a second: the default 1800000 ms allows 108000 steps.
  if (record.at("steps").get<int64_t>() > settings_.roundLifetimeMs * 60 / 1000)
    throw Refusal(422, "the record's round is longer than a round id lasts");
  // The parsed record written out again, not the bytes received. This one text is replayed,
  // digested and stored, so all three see the same fields that were checked above.
  std::string text = record.dump();
  // This can run on the verifier's thread after Result and Handle have returned. So it captures
  // values rather than references and has its own handlers, as Handle's no longer cover it.
  verifier_.Replay(text, [this, round = *round, player, text, done](ReplayOutcome outcome) mutable {
    try {
      Verified(round, player, text, outcome, done);
    } catch (const Refusal& refusal) {
      done(ErrorAnswer(refusal.status, refusal.what()));
    } catch (const std::exception& failure) {
      std::cerr << "candy-board: " << failure.what() << "\n";
      done(ErrorAnswer(503, "the store is not answering; try again later"));
    }
  });
}

void Api::Verified(const IssuedRound& round, const Player& player, const std::string& record, const ReplayOutcome& outcome,
                   Done done) {
  if (outcome.busy) throw Refusal(503, outcome.error);
  if (!outcome.played) throw Refusal(422, outcome.error);
  if (!outcome.difference.empty()) throw Refusal(422, outcome.difference);
  int64_t now = settings_.nowMs();
  double gameMs = outcome.gameSeconds * 1000;
  // A round can't hold more game time than has passed since it was issued: 45 s of play (45000 ms)
  // arriving 20 s after issue is refused. The clock is read after the replay, so the time waiting
  // for it counts as passed.
  if (static_cast<double>(now - round.issuedMs) < gameMs)
    throw Refusal(422, "the result came " + std::to_string((now - round.issuedMs) / 1000) +
                           " s after its round was issued, sooner than the round's " +
                           std::to_string(static_cast<int64_t>(outcome.gameSeconds)) + " s of game time");

  VerifiedResult result;
  result.round = round;
  result.playerName = player.name;
  result.record = record;
  result.atMs = now;
  std::string levelBoard = "level-" + std::to_string(round.level);
  // Scores come from the replay's outcome, not from what the record claims.
  result.updates.push_back({levelBoard, outcome.score});
  std::string todayBoard = round.day.empty() ? "" : "today-" + round.day;
  if (!todayBoard.empty() && round.ranksToday) result.updates.push_back({todayBoard, outcome.score});
  // The value kept here is the level number, not a score; Report uses it as the ceiling for the
  // best-level board.
  if (outcome.completed) result.updates.push_back({kVerifiedBest, round.level});
  // Players of a day's round can share its seed, so a copied hand is possible there; the digest
  // lets the store report HandTaken. Ordinary rounds set none.
  if (!round.day.empty()) result.handDigest = HandDigest(record);
  std::map<std::string, int64_t> ranks;
  // The round, its record and all board updates go in one call, which also fills ranks by board
  // name.
  SaveOutcome saved = store_.SaveResult(result, ranks);
  // Two results for one round can both pass FindRound while their replays run; the one saved
  // second ends here.
  if (saved == SaveOutcome::RoundTaken) throw Refusal(409, "this round has had its result already");
  if (saved == SaveOutcome::HandTaken) throw Refusal(422, "this hand was played in today's round before: a record is one player's");
  Json answer{{"score", outcome.score}, {"completed", outcome.completed}, {"rank", ranks[levelBoard]}};
  if (!todayBoard.empty() && round.ranksToday) answer["todayRank"] = ranks[todayBoard];
  done(Answer(200, answer));
}

ApiAnswer Api::Report(const ApiRequest& request) {
  Player player = SignedIn(request);
  Limit("reports", "p:" + player.id, settings_.reportsPerPlayer);
  Limit("reports", "a:" + request.address, settings_.reportsPerAddress);
  Json body = ParseObject(request.body);
  std::string name = body.at("board").get<std::string>();
  int64_t reported = body.at("score").get<int64_t>();
  if (reported < 0) throw Refusal(422, "a score is not negative");
  // The game names its board with its own identifier; any name that is not another board's
  // is the best-level board.
  bool best = name == kBestBoard || (name.rfind("level-", 0) != 0 && name.rfind("today", 0) != 0);
  // Names starting with "level-" or "today" must resolve to a stored board or throw 404.
  std::string board = best ? kBestBoard : StoredBoard(name);
  if (best) {
    // Shown only up to what a replay verified: the best level completed in a verified round.
    auto verified = store_.Entry(kVerifiedBest, player.id);
    // Reporting level 12 with 9 verified shows 9; with nothing verified it shows 0.
    int64_t shown = std::min(reported, verified ? verified->score : 0);
    int64_t rank = store_.SetEntryFrom(kBestBoard, kVerifiedBest, player.id, player.name, shown, settings_.nowMs());
    return Answer(200, Json{{"board", kBestBoard}, {"score", shown}, {"rank", rank}});
  }
  // Level and day boards hold verified results already: a report only reads them.
  auto entry = store_.Entry(board, player.id);
  // The name is echoed as asked, so "today" stays "today". Reporting 500 against a stored 420
  // gives 420; a player without an entry gets score 0 and rank 0.
  return Answer(200, Json{{"board", name}, {"score", entry ? std::min(reported, entry->score) : 0},
                          {"rank", entry ? entry->rank : 0}});
}

ApiAnswer Api::Board(const ApiRequest& request, const std::string& name, const std::string& query) {
  std::string board = StoredBoard(name);
  int64_t limit = kDefaultLimit;
  std::string limitText = QueryValue(query, "limit");
  // An absent or empty limit keeps the default of 10, while "0", "101" and "ten" are refused.
  if (!limitText.empty() && (!ParseCount(limitText, limit) || limit < 1 || limit > kMaxLimit))
    throw Refusal(400, "limit is a whole number from 1 to " + std::to_string(kMaxLimit));
  bool aroundMe = QueryValue(query, "around") == "me";
  std::string player;
  // Reading needs no sign-in unless the page is asked for around the player. An Authorization
  // header that is sent must still be valid, or the call ends in 401.
  if (aroundMe || !request.authorization.empty()) player = SignedIn(request, true).id;
  BoardPage page = store_.ReadBoard(board, player, limit, aroundMe);
  Json entries = Json::array();
  for (const BoardEntry& entry : page.entries) entries.push_back(EntryJson(entry));
  return Answer(200, Json{{"board", name}, {"entries", entries}, {"me", page.me ? EntryJson(*page.me) : Json(nullptr)}});
}

ApiAnswer Api::Today(const ApiRequest& request) {
  std::vector<int32_t> levels;
  // The same list NewRound builds, in the map's ascending order; the two must stay alike so that
  // the round announced here is the one issued there.
  for (const auto& [number, seconds] : settings_.levelSeconds) levels.push_back(number);
  TodayRound today = TodayRound::For(settings_.nowMs(), levels);
  Json answer{{"day", today.day}, {"level", today.level}, {"seed", today.seed}, {"endsAt", today.endsMs},
              {"rankedAttempts", TodayRound::kRankedAttempts}};
  if (!request.authorization.empty()) answer["attempts"] = store_.TodayAttempts(SignedIn(request, true).id, today.day);
  return Answer(200, answer);
}

ApiAnswer Api::Record(const std::string& name, const std::string& rankText) {
  std::string board = StoredBoard(name);
  int64_t rank = 0;
  if (!ParseCount(rankText, rank) || rank < 1) throw Refusal(400, "a rank is a whole number from 1");
  auto record = store_.RecordAt(board, rank);
  if (!record) throw Refusal(404, "no record at rank " + std::to_string(rank) + " of " + name);
  // The stored record is JSON text already. Going through Answer would wrap it in quotes as a JSON
  // string.
  return {200, *record, {}};
}

}  // namespace scoreboard
