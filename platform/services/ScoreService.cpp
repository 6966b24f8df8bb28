// The score service's client: requests by ticket, answers matched in step 1, the player and the
// unanswered results kept as JSON texts beside the progress.
#include "platform/services/ScoreService.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/services/Services.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// The game's leaderboard identifier is a placeholder until the game is registered anywhere;
// on this service it names the board of the highest completed level.
constexpr const char* kGameBoardId = "xxxxxxxxxxxxxx";
constexpr const char* kBestLevelBoard = "best";
constexpr const char* kPlayerText = "score-player.json";
constexpr const char* kPendingText = "score-pending.json";
// The shop waits 1.4 s; a seed later than this is of no use to the round.
constexpr double kRoundAskSeconds = 1.3;
constexpr double kResultSeconds = 15;

struct Player {
  std::string id, secret, name;
};

struct PendingResult {
  std::string round;
  std::string record;
};

enum class Purpose { SignIn, Report, Round, Result };

struct Waiting {
  Purpose purpose;
  std::function<void(bool)> done;  // sign-in and report callbacks
  std::string round;               // results: the round id
  int level = 0;                   // rounds: the level asked for
};

struct State {
  HttpTransport* transport = nullptr;
  KeptTexts* kept = nullptr;
  std::optional<Player> player;
  bool signInRunning = false;
  bool reachable = true;
  std::vector<std::function<void(bool)>> signInWaiters;
  std::map<uint64_t, Waiting> waiting;
  uint64_t nextTicket = 1;
  std::vector<PendingResult> pending;
  bool todayChosen = false;
  uint64_t roundAsks = 0;                  // counts the shop's asks; a sign-in answered late sends nothing
  std::optional<uint64_t> roundTicket;     // the ranked round asked for and not yet taken
  std::optional<RankedRound> roundIssued;  // its answer, if it came
  std::optional<RankedRound> roundPlaying; // the ranked round being played
  int lastLevel = 0;
  std::function<void(int)> todayStarter;
  std::vector<std::function<void()>> nextFrame;  // answers that need no network, run in the next step 1
};

State state;
const bool resetRegistered = Statics::OnReset(&ScoreService::Reset);

// What a missing service looks like: no answer, a site served without the calls, a proxy with
// nothing behind it.
bool NoService(int status) { return status == 0 || status == 404 || status == 405 || status == 501 || (status >= 502 && status <= 504); }

bool Answered(int status) { return status >= 200 && status < 300; }

// An answer that settles a result: the service took it or refused it for good. No answer, a
// refused sign-in of the player, a limit or trouble on the service's side is tried again later.
bool Settles(int status) { return status != 0 && status != 401 && status != 429 && status < 500; }

Json ParseOrNull(const std::string& text) {
  Json parsed = Json::parse(text, nullptr, false);
  return parsed.is_discarded() ? Json() : parsed;
}

std::string TextField(const Json& object, const char* name) {
  auto it = object.is_object() ? object.find(name) : object.end();
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int64_t IntField(const Json& object, const char* name, int64_t otherwise) {
  auto it = object.is_object() ? object.find(name) : object.end();
  return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : otherwise;
}

// A round id goes into a request's path: only the letters and digits the service issues.
bool PlainId(const std::string& id) {
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

void LoadPlayer() {
  Json kept = ParseOrNull(state.kept->Read(kPlayerText));
  Player player{TextField(kept, "player"), TextField(kept, "secret"), TextField(kept, "name")};
  if (!player.id.empty() && !player.secret.empty()) state.player = player;
}

bool KeepPlayer() {
  const Player& player = *state.player;
  Json kept = {{"player", player.id}, {"secret", player.secret}, {"name", player.name}};
  return state.kept->Write(kPlayerText, kept.dump());
}

void LoadPending() {
  Json kept = ParseOrNull(state.kept->Read(kPendingText));
  if (!kept.is_array()) return;
  for (const Json& entry : kept) {
    PendingResult result{TextField(entry, "round"), TextField(entry, "record")};
    if (PlainId(result.round)) state.pending.push_back(std::move(result));
  }
}

void KeepPending() {
  Json kept = Json::array();
  for (const PendingResult& result : state.pending) kept.push_back({{"round", result.round}, {"record", result.record}});
  if (!state.kept->Write(kPendingText, kept.dump())) Log::Write("score service: results not kept beside the progress");
}

uint64_t Send(HttpRequest request, Waiting waiting) {
  uint64_t ticket = state.nextTicket++;
  if (state.player && request.bearer.empty() && waiting.purpose != Purpose::SignIn) request.bearer = state.player->secret;
  state.waiting.emplace(ticket, std::move(waiting));
  state.transport->Send(request, ticket);
  return ticket;
}

void SendResult(const PendingResult& result) {
  for (const auto& [ticket, waiting] : state.waiting)
    if (waiting.purpose == Purpose::Result && waiting.round == result.round) return;  // on its way already
  HttpRequest request{"POST", "/api/v1/rounds/" + result.round + "/result", result.record, "", kResultSeconds};
  Waiting waiting{Purpose::Result, nullptr, result.round, 0};
  Send(std::move(request), std::move(waiting));
}

// A secret the service no longer knows (its players were reset): the next sign-in makes a new player.
void ForgetPlayerIfRefused(int status) {
  if (status != 401 || !state.player) return;
  Log::Write("score service: the kept player is unknown to the service; signed out");
  state.player.reset();
  state.kept->Write(kPlayerText, "");
}

void FinishSignIn(const HttpAnswer& answer) {
  Json body = ParseOrNull(answer.body);
  Player player{TextField(body, "player"), TextField(body, "secret"), TextField(body, "name")};
  bool made = answer.status == 201 && !player.id.empty() && !player.secret.empty();
  if (made) {
    state.player = player;
    if (!KeepPlayer()) Log::Write("score service: the player was not kept beside the progress");
  }
  Log::Write(made ? "score service: player made" : "score service: sign-in failed (" + std::to_string(answer.status) + ")");
  state.reachable = !NoService(answer.status);
  state.signInRunning = false;
  auto waiters = std::move(state.signInWaiters);
  state.signInWaiters.clear();
  for (auto& done : waiters)
    if (done) done(made);
  // Results finished while nobody was signed in have waited for this.
  if (made)
    for (const PendingResult& result : state.pending) SendResult(result);
}

void FinishRound(uint64_t ticket, const HttpAnswer& answer, int level) {
  ForgetPlayerIfRefused(answer.status);
  if (state.roundTicket != ticket) return;  // taken already: the round went on unranked
  Json body = ParseOrNull(answer.body);
  auto seed = body.is_object() ? body.find("seed") : body.end();
  std::string id = TextField(body, "round");
  if (answer.status == 201 && PlainId(id) && seed != body.end() && seed->is_number_unsigned() &&
      seed->get<uint64_t>() <= UINT32_MAX) {
    int issuedLevel = static_cast<int>(IntField(body, "level", level));
    state.roundIssued = RankedRound{id, static_cast<uint32_t>(seed->get<uint64_t>()), issuedLevel};
  } else {
    Log::Write("score service: no ranked round (" + std::to_string(answer.status) + ")");
  }
}

void FinishResult(const HttpAnswer& answer, const std::string& round) {
  ForgetPlayerIfRefused(answer.status);
  if (!Settles(answer.status)) {
    Log::Write("score service: result of round " + round + " kept for later (" + std::to_string(answer.status) + ")");
    return;
  }
  Json body = ParseOrNull(answer.body);
  if (answer.status == 200)
    Log::Write("score service: round " + round + " verified: score " + std::to_string(IntField(body, "score", 0)) + ", rank " +
               std::to_string(IntField(body, "rank", 0)));
  else
    Log::Write("score service: round " + round + " refused (" + std::to_string(answer.status) + "): " + TextField(body, "error"));
  std::erase_if(state.pending, [&](const PendingResult& result) { return result.round == round; });
  KeepPending();
}

}  // namespace

void ScoreService::Configure(HttpTransport& transport, KeptTexts& kept) {
  Reset();
  state.transport = &transport;
  state.kept = &kept;
  LoadPlayer();
  LoadPending();
  if (state.player)
    for (const PendingResult& result : state.pending) SendResult(result);
}

bool ScoreService::Configured() { return state.transport != nullptr; }

void ScoreService::SignIn(std::function<void(bool)> done) {
  if (!Configured()) return;
  if (state.player) {
    // Restored: the kept secret is the sign-in; the answer still comes in a later frame.
    state.nextFrame.push_back([done = std::move(done)] { if (done) done(true); });
    return;
  }
  state.signInWaiters.push_back(std::move(done));
  if (state.signInRunning) return;
  state.signInRunning = true;
  Send({"POST", "/api/v1/players", Json{{"name", "Candy fan"}}.dump(), "", 10}, Waiting{Purpose::SignIn, nullptr, "", 0});
}

bool ScoreService::SignedIn() { return state.player.has_value(); }

bool ScoreService::Reachable() { return state.reachable; }

void ScoreService::Report(int64_t score, const std::string& board, std::function<void(bool)> done) {
  if (!Configured()) return;
  std::string serviceBoard = board == kGameBoardId ? kBestLevelBoard : board;
  HttpRequest request{"POST", "/api/v1/reports", Json{{"board", serviceBoard}, {"score", score}}.dump(), "", 10};
  // The board view shows this level's board beside the best-level one: the last level played,
  // else the best level reported.
  int level = state.lastLevel > 0 ? state.lastLevel : static_cast<int>(std::clamp<int64_t>(score, 1, INT32_MAX));
  Send(std::move(request), Waiting{Purpose::Report, std::move(done), "", level});
}

void ScoreService::AskRound(int level) {
  state.roundTicket.reset();
  state.roundIssued.reset();
  state.lastLevel = level;
  if (!Configured()) return;
  Json body = state.todayChosen ? Json{{"today", true}} : Json{{"level", level}};
  state.todayChosen = false;
  uint64_t ask = ++state.roundAsks;
  auto send = [body, level, ask] {
    if (ask != state.roundAsks) return;  // taken already, or another round asked for since
    state.roundTicket = Send({"POST", "/api/v1/rounds", body.dump(), "", kRoundAskSeconds}, Waiting{Purpose::Round, nullptr, "", level});
  };
  if (state.player) {
    send();
    return;
  }
  // A first ranked round makes the player: a ranked round needs someone to rank.
  SignIn([send](bool made) { if (made) send(); });
}

std::optional<RankedRound> ScoreService::TakeRound(int level) {
  std::optional<RankedRound> issued = std::move(state.roundIssued);
  ++state.roundAsks;
  state.roundTicket.reset();
  state.roundIssued.reset();
  state.roundPlaying.reset();
  if (issued && issued->level != level) {
    Log::Write("score service: round issued for level " + std::to_string(issued->level) + ", not " + std::to_string(level));
    issued.reset();
  }
  if (issued) Log::Write("score service: ranked round " + issued->id + " of level " + std::to_string(level));
  state.roundPlaying = issued;
  return issued;
}

void ScoreService::RoundFinished(int level, uint32_t seed, const std::string& record) {
  if (!state.roundPlaying || state.roundPlaying->level != level || state.roundPlaying->seed != seed) return;
  PendingResult result{state.roundPlaying->id, record};
  state.roundPlaying.reset();
  // Kept first: a window closed before the answer sends it again at the next start.
  state.pending.push_back(result);
  KeepPending();
  if (state.player) SendResult(result);
}

void ScoreService::ChooseToday() { state.todayChosen = true; }

void ScoreService::SetTodayStarter(std::function<void(int level)> starter) { state.todayStarter = std::move(starter); }

void ScoreService::PlayToday(int level) {
  if (state.todayStarter) state.todayStarter(level);
}

void ScoreService::DeliverDue() {
  if (!Configured()) return;
  auto now = std::move(state.nextFrame);
  state.nextFrame.clear();
  for (auto& answer : now) answer();
  std::vector<HttpAnswer> answers;
  state.transport->TakeAnswers(answers);
  for (const HttpAnswer& answer : answers) {
    auto found = state.waiting.find(answer.ticket);
    if (found == state.waiting.end()) continue;
    Waiting waiting = std::move(found->second);
    state.waiting.erase(found);
    // The service is back: results it could not take earlier go again.
    if (Answered(answer.status) && waiting.purpose != Purpose::Result && state.player)
      for (const PendingResult& result : state.pending) SendResult(result);
    switch (waiting.purpose) {
      case Purpose::SignIn: FinishSignIn(answer); break;
      case Purpose::Round: FinishRound(answer.ticket, answer, waiting.level); break;
      case Purpose::Result: FinishResult(answer, waiting.round); break;
      case Purpose::Report:
        ForgetPlayerIfRefused(answer.status);
        if (waiting.done) waiting.done(Answered(answer.status));
        if (Answered(answer.status)) state.transport->OpenBoardView(waiting.level);
        break;
    }
  }
}

size_t ScoreService::PendingResults() { return state.pending.size(); }

void ScoreService::Reset() { state = State(); }

void HttpTransport::OpenBoardView(int level) {
  Services::OpenLink(BaseUrl() + "/board.html?level=" + std::to_string(level));
}

std::string MemoryTexts::Read(const std::string& name) {
  for (const auto& [kept, text] : texts_)
    if (kept == name) return text;
  return {};
}

bool MemoryTexts::Write(const std::string& name, const std::string& text) {
  for (auto& [kept, held] : texts_)
    if (kept == name) {
      held = text;
      return true;
    }
  texts_.emplace_back(name, text);
  return true;
}

}  // namespace platform
