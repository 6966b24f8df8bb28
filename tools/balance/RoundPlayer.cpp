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

// The bot's hand: it taps the cell it chose when the game takes taps and the time has come.
class Hand {
 public:
  Hand(const RoundSetup& setup, platform::ScriptedInput& input)
      : setup_(setup), input_(input), random_(setup.seed ^ (0xA5A5A5A5ull * (static_cast<uint64_t>(setup.bot) + 1))) {}

  // Before a frame: true if a tap goes down in it.
  bool TapIfDue(GameControll& controller, double now) {
    if (nextTapAt_ < 0) nextTapAt_ = now + WaitBeforeTap(setup_, random_);  // the board has just appeared
    if (now < nextTapAt_ || !BoardView::Read(controller, board_)) return false;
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
  double nextTapAt_ = -1;
};

}  // namespace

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
  double overAt = -1;
  const double lastSecond = setup.level->TimePlay + kRoundSlackSeconds;
  while (platform::Time::NowSeconds() < lastSecond) {
    double now = platform::Time::NowSeconds();
    if (!controller) controller = GameControll::Current();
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
  }
  outcome.frames = platform::Time::FrameCount();
  outcome.won = PlayerPrefsControll::LevelSuccess(setup.level->Level);
  outcome.score = GameData::Score;
  outcome.collected[0] = GameData::NumKeo1;
  outcome.collected[1] = GameData::NumKeo2;
  return outcome;
}
