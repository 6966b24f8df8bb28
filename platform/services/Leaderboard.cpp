// The leaderboard stand-in: sign-in by mode, recorded reports, answers a frame or more later.
#include "platform/services/Leaderboard.h"

#include "platform/core/FrameHooks.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

constexpr double kSlowSignInSeconds = 1.0;

struct Answer {
  Ticks due = 0;
  std::function<void(bool)> done;
  bool success = false;
  bool signsIn = false;      // a sign-in that succeeds signs the player in when it is answered
};

Leaderboard::Mode mode = Leaderboard::Mode::Slow;
bool signedIn = false;
bool signInRunning = false;
Ticks signInDue = 0;
std::vector<Answer> pending;
std::vector<Leaderboard::Report> reports;
const bool resetRegistered = Statics::OnReset(&Leaderboard::Reset);
// Answers arrive in step 1, as events do.
const bool deliveryRegistered = FrameHooks::DeliverInStepOne(&Leaderboard::DeliverDue);

void Queue(Answer answer) { pending.push_back(std::move(answer)); }

}  // namespace

void Leaderboard::SetMode(Mode newMode) {
  mode = newMode;
  signedIn = mode == Mode::Ready;
}

Leaderboard::Mode Leaderboard::GetMode() { return mode; }

bool Leaderboard::ParseMode(const std::string& text, Mode& parsed) {
  if (text == "ready") parsed = Mode::Ready;
  else if (text == "slow") parsed = Mode::Slow;
  else if (text == "refuse") parsed = Mode::Refuse;
  else return false;
  return true;
}

void Leaderboard::Authenticate(std::function<void(bool)> done) {
  Log::Write("leaderboard: sign-in asked");
  Answer answer{Time::Now(), std::move(done), mode != Mode::Refuse, true};
  if (mode != Mode::Refuse && !signedIn) {
    // One sign-in at a time: a request while one runs is answered when that one finishes.
    if (!signInRunning) signInDue = Time::Now() + SecondsToTicks(kSlowSignInSeconds);
    signInRunning = true;
    answer.due = signInDue;
  }
  Queue(std::move(answer));
}

bool Leaderboard::IsAuthenticated() {
  Log::Write(std::string("leaderboard: signed in? ") + (signedIn ? "yes" : "no"));
  return signedIn;
}

void Leaderboard::ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) {
  Log::Write("leaderboard: report " + std::to_string(score) + " to \"" + board + "\"");
  if (signedIn) reports.push_back({score, board});
  Queue({Time::Now(), std::move(done), signedIn, false});
}

void Leaderboard::DeliverDue() {
  if (pending.empty()) return;
  Ticks now = Time::Now();
  // Answers are taken out before their callbacks run: a callback may ask the service again.
  std::vector<Answer> due;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  for (Answer& answer : due) {
    if (answer.signsIn) {
      signedIn = signedIn || answer.success;
      signInRunning = false;
      Log::Write(std::string("leaderboard: sign-in ") + (answer.success ? "succeeded" : "refused"));
    }
    if (answer.done) answer.done(answer.success);
  }
}

bool Leaderboard::SignedIn() { return signedIn; }

const std::vector<Leaderboard::Report>& Leaderboard::Reports() { return reports; }

void Leaderboard::Reset() {
  mode = Mode::Slow;
  signedIn = false;
  signInRunning = false;
  signInDue = 0;
  pending.clear();
  reports.clear();
}

}  // namespace platform
