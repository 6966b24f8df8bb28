// Watching the board controller for eaten groups and sweeps, and moving the words it leaves.
#include "board/TapFeedback.h"

#include <algorithm>

#include "board/GameControll.h"
#include "platform/world/Camera.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/widgets/TextMetrics.h"

namespace {
constexpr platform::Color kPointsColor{1, 1, 1, 1};
constexpr platform::Color kPraiseColor{1, 0.86f, 0.2f, 1};
constexpr platform::Color kSweepColor{1, 0.94f, 0.98f, 1};
// The middle of the board on the canvas: where the big words stand.
constexpr platform::Vec2 kBoardMiddle{240, 400};
constexpr float kPopupWidth = 320;
constexpr float kPopupHeight = 70;
// The outline drawn around a word and a little air between it and the canvas's edge.
constexpr float kOutlineAndMarginPixels = 3;
}  // namespace

// Limits are tested from the smallest up: 8 to 11 pieces give the first word, 12 to 15 the second,
// 16 or more the last.
const char* TapFeedback::PraiseFor(int32_t size) {
  if (size < kPraiseSize) return nullptr;
  if (size < 12) return "Great!";
  if (size < 16) return "Sweet!";
  return "Delicious!";
}

// New words are added first, then all are aged, then the expired are removed, so a popup that
// reaches its end in this pass goes in the same frame.
void TapFeedback::OnUpdate() {
  WatchRound();
  for (Live& popup : live_) Age(popup);
  std::erase_if(live_, [](const Live& popup) {
    if (popup.ageSeconds < popup.lifeSeconds) return false;
    if (platform::Object* object = popup.object.Get()) platform::Destroy(object);
    return true;
  });
}

void TapFeedback::WatchRound() {
  GameControll* controller = GameControll::Current();
  if (!controller) return;
  const GameControll::EatenGroup& eaten = controller->LastEaten();
  // The serial tells two groups apart even when their size and points are equal; remembering it
  // shows each change once.
  if (eaten.serial != seenGroups_) {
    seenGroups_ = eaten.serial;
    platform::Vec2 where = platform::Camera::Main().WorldToScreen({eaten.where.x, eaten.where.y});
    Add("+" + std::to_string(eaten.points), where, 30, kPointsColor, kPointsSeconds);
    if (const char* praise = PraiseFor(eaten.size)) Add(praise, kBoardMiddle, 54, kPraiseColor, kWordSeconds);
  }
  // Tested apart from the eaten group, so one frame can add both points and the sweep message.
  if (controller->Rebuilds() != seenRebuilds_) {
    seenRebuilds_ = controller->Rebuilds();
    Add(kNoMoreMoves, kBoardMiddle, 44, kSweepColor, kWordSeconds);
  }
}

void TapFeedback::Add(const std::string& text, platform::Vec2 centre, float fontPixels, platform::Color color,
                      float seconds) {
  platform::Object& object = GetObject().AddChild("Popup");
  auto& label = object.AddComponent<platform::Text>();
  label.text = text;
  label.fontPixels = fontPixels;
  label.color = color;
  label.outline = true;
  label.w = kPopupWidth;
  label.h = kPopupHeight;
  Live popup;
  popup.object = &object;
  popup.label = &label;
  // Points by the board's sides would run off the canvas: the word moves in until it is whole.
  const float halfWidth = platform::TextWidthPixels(text, fontPixels, label.bold) / 2 + kOutlineAndMarginPixels;
  centre.x = std::clamp(centre.x, halfWidth, static_cast<float>(platform::kCanvasWidth) - halfWidth);
  popup.start = centre;
  popup.lifeSeconds = seconds;
  popup.color = color;
  live_.push_back(popup);
  Age(live_.back());
}

// Rises at an easing pace and fades over the last third of its life.
void TapFeedback::Age(Live& popup) {
  platform::Text* label = popup.label.Get();
  if (!label) {
    // With its label gone the popup counts as expired, and OnUpdate drops it.
    popup.ageSeconds = popup.lifeSeconds;
    return;
  }
  float share = std::clamp(popup.ageSeconds / popup.lifeSeconds, 0.0f, 1.0f);
  // Fast at first, then slowing: at half its life the word has risen 0.75 of the way, 34.5 of 46
  // pixels.
  float rise = kRisePixels * (1 - (1 - share) * (1 - share));
  label->x = popup.start.x - label->w / 2;
  label->y = popup.start.y - rise - label->h / 2;
  label->color = popup.color;
  // The two parts meet at 1 when share is 2/3, so the fade starts without a jump; at 5/6 alpha is
  // 0.5.
  label->color.a = share < 2.0f / 3 ? 1 : (1 - share) * 3;
  popup.ageSeconds += platform::Time::DeltaTime();
}

// Turns each label's corner back into its centre, so the result includes the rise so far.
std::vector<TapFeedback::Popup> TapFeedback::Showing() const {
  std::vector<Popup> shown;
  for (const Live& popup : live_)
    if (const platform::Text* label = popup.label.Get())
      shown.push_back({label->text, {label->x + label->w / 2, label->y + label->h / 2}});
  return shown;
}
