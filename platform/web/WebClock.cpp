// Shown time on the page: the browser's clocks less the hidden time.
#include "platform/web/WebClock.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

namespace platform {
namespace {

constexpr double kMinuteMs = 60000;

double hiddenSinceMs = -1;  // on the page's steady clock, while hidden
double hiddenTotalMs = 0;   // all hidden time before that

double HiddenMs() {
  return hiddenTotalMs + (hiddenSinceMs >= 0 ? emscripten_get_now() - hiddenSinceMs : 0);
}

}  // namespace

void WebClock::PageShown(bool shown) {
  if (!shown && hiddenSinceMs < 0) hiddenSinceMs = emscripten_get_now();
  if (shown && hiddenSinceMs >= 0) {
    hiddenTotalMs += emscripten_get_now() - hiddenSinceMs;
    hiddenSinceMs = -1;
  }
}

Ticks WebClock::ShownNow() {
  return static_cast<Ticks>((emscripten_get_now() - HiddenMs()) * (kTicksPerSecond / 1000.0));
}

Ticks WebClock::FrameTicks() {
  timeOfDay_.Latch();
  return kSixtiethOfASecond;
}

std::time_t WebClock::ShownSecond() {
  double shownMs = emscripten_date_now() - std::fmod(HiddenMs(), kMinuteMs);
  return static_cast<std::time_t>(std::floor(shownMs / 1000));
}

}  // namespace platform

// The page's visibilitychange: hidden time is no game time.
extern "C" EMSCRIPTEN_KEEPALIVE void candy_page_shown(int shown) { platform::WebClock::PageShown(shown != 0); }
