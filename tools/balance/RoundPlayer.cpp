// The frame loop of a simulated round and the bot's hand on the scripted input.
#include "tools/balance/RoundPlayer.h"

#include <memory>

#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/ScriptedRandom.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/services/AdvertSdk.h"
#include "platform/world/Camera.h"
#include "state/GameData.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"
#include "state/PlayerPrefsControll.h"

namespace {

// The result panel judges from one second after the clock runs out; a little more lets the
// last points drain and the decision land in the store.
constexpr double kResultWaitSeconds = 1.2;
// A round never lasts longer than its time plus this much (intro, countdown, result).
constexpr double kRoundSlackSeconds = 60;

// Every static the game and the runtime keep, as at the start of a run, so that a round
// depends on its seed only and not on the rounds played before it in this process.
void ResetStatics(const RoundSetup& setup) {
  GameStatics::Reset();
  platform::Random::SetSource(std::make_unique<platform::ScriptedRandom>(setup.firstKinds, setup.seed));
}

double WaitBeforeTap(const RoundSetup& setup, BotRandom& random) {
  return setup.paceSeconds * (1 + setup.jitter * (2 * random.Unit() - 1));
}

bool MissionMet(const LevelSettings& level) {
  if (level.MissionType == MISSIONTYPE::SCORE) return GameData::Score >= level.TargetScore;
  const int32_t collected[2] = {GameData::NumKeo1, GameData::NumKeo2};
  for (size_t i = 0; i < level.Collection->size() && i < 2; ++i)
    if (collected[i] < (*level.Collection)[i].Count) return false;
  return true;
}

// What a person's eye has taken in: since when each cell's piece has rested there.
class Sight {
 public:
  explicit Sight(double reactionSeconds) : reaction_(reactionSeconds) {}

  // Every frame, so that a landing is seen from the frame it happens.
  void Watch(const GameControll& controller, double now) {
    if (reaction_ <= 0 || !BoardView::Read(controller, board_)) return;
    const auto& grid = controller.Keos;
    size_t cells = board_.pieces.size();
    restingSince_.resize(cells, kNever);
    pieceIn_.resize(cells, nullptr);
    for (size_t i = 0; i < cells; ++i) {
      const platform::Object* piece =
          grid[i / static_cast<size_t>(board_.cols)][i % static_cast<size_t>(board_.cols)].Get();
      if (!board_.pieces[i].landed) restingSince_[i] = kNever;
      else if (restingSince_[i] == kNever || piece != pieceIn_[i]) restingSince_[i] = now;
      pieceIn_[i] = piece;
    }
  }
  // Pieces that came to rest less than a reaction ago, which the player does not aim at yet.
  std::vector<bool> Unseen(double now) const {
    std::vector<bool> unseen(restingSince_.size());
    for (size_t i = 0; i < unseen.size(); ++i) unseen[i] = restingSince_[i] == kNever || now < restingSince_[i] + reaction_;
    return unseen;
  }
  bool Active() const { return reaction_ > 0; }

 private:
  static constexpr double kNever = 1e18;
  double reaction_;
  BoardView board_;
  std::vector<double> restingSince_;
  std::vector<const platform::Object*> pieceIn_;  // compared only, never followed
};

// The bot's hand: it taps the cell it chose when the game takes taps and the time has come.
class Hand {
 public:
  Hand(const RoundSetup& setup, platform::ScriptedInput& input)
      : setup_(setup), input_(input), random_(setup.seed ^ (0xA5A5A5A5ull * (static_cast<uint64_t>(setup.bot) + 1))),
        sight_(setup.reactionSeconds) {}

  // Before a frame: true if a tap goes down in it.
  bool TapIfDue(GameControll& controller, double now) {
    sight_.Watch(controller, now);
    if (nextTapAt_ < 0) nextTapAt_ = now + WaitBeforeTap(setup_, random_);  // the board has just appeared
    if (now < nextTapAt_) return false;
    std::vector<bool> unseen;
    if (sight_.Active()) unseen = sight_.Unseen(now);
    if (!BoardView::Read(controller, board_, sight_.Active() ? &unseen : nullptr)) return false;
    // The game takes no tap while a group is being eaten, the board swept or the round paused.
    if (!controller.AcceptsTaps() || board_.sweeping || GameControll::isPause) return false;
    std::optional<BoardCell> cell = Bot::Choose(setup_.bot, board_, MissionNeeds::FromGameData(), random_);
    if (!cell) return false;
    platform::Object* piece = controller.Keos[static_cast<size_t>(cell->row)][static_cast<size_t>(cell->col)].Get();
    platform::Vec3 at = piece->WorldPosition();
    platform::ScriptedInput::Event tap;
    tap.frame = platform::Time::FrameCount() + 1;
    tap.canvas = platform::Camera::Main().WorldToScreen({at.x, at.y});
    input_.Add(tap);

    nextTapAt_ = now + WaitBeforeTap(setup_, random_);
    return true;
  }

 private:
  const RoundSetup& setup_;
  platform::ScriptedInput& input_;
  BotRandom random_;
  BoardView board_;
  Sight sight_;
  double nextTapAt_ = -1;
};

}  // namespace

RoundSetup RoundPlayer::For(BotKind bot, double runPaceSeconds, double jitter) {
  RoundSetup setup;
  BotPace pace = Bot::Pace(bot);
  setup.bot = bot;
  setup.paceSeconds = pace.tapSeconds > 0 ? pace.tapSeconds : runPaceSeconds;
  setup.jitter = jitter;
  setup.reactionSeconds = pace.reactionSeconds;
  return setup;
}

RoundOutcome RoundPlayer::Play(const RoundSetup& setup) {
  ResetStatics(setup);
  platform::ScriptedInput input;
  platform::FixedClock clock;
  platform::RecordingAudio audio;
  platform::Runtime runtime(platform::Devices{&input, nullptr, &clock, &audio});
  runtime.AddOverlay(platform::AdvertSdk::Overlay());
  layouts::RegisterGameContent(runtime);
  layouts::StartRound(runtime, *setup.level);

  Hand hand(setup, input);
  RoundOutcome outcome;
  GameControll* controller = nullptr;
  double overAt = -1, boardAt = -1;
  const double lastSecond = setup.level->TimePlay + kRoundSlackSeconds;
  while (platform::Time::NowSeconds() < lastSecond) {
    double now = platform::Time::NowSeconds();
    if (!controller) controller = GameControll::Current();
    if (controller && boardAt < 0) boardAt = now;
    bool tapped = false;
    if (controller && GameControll::isGameOver) {
      if (overAt < 0) overAt = now;
      if (now - overAt >= kResultWaitSeconds && GameControll::PendingScore() <= 0) break;
    } else if (controller) {
      tapped = hand.TapIfDue(*controller, now);
    }
    runtime.Frame();
    if (tapped) {
      ++outcome.taps;
      if (!controller->AcceptsTaps()) ++outcome.groupsEaten;
    }
    if (controller && outcome.metSeconds < 0 && !GameControll::isGameOver && MissionMet(*setup.level))
      outcome.metSeconds = platform::Time::NowSeconds() - boardAt;
  }
  outcome.frames = platform::Time::FrameCount();
  outcome.won = PlayerPrefsControll::LevelSuccess(setup.level->Level);
  outcome.score = GameData::Score;
  outcome.collected[0] = GameData::NumKeo1;
  outcome.collected[1] = GameData::NumKeo2;
  return outcome;
}
