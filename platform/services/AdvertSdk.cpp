// The advertising stand-in: logged calls, timed loads, placeholder pictures.
#include "platform/services/AdvertSdk.h"

#include "platform/core/Log.h"
#include "platform/core/Statics.h"

namespace platform {
namespace {
// Read when a load is asked for, so a later change leaves loads already under way as they were.
double loadDelaySeconds = 0;
// One flag for both kinds of full-screen advert: either Show sets it, a tap or Reset clears it.
bool fullScreenShowing = false;
const BannerView* shownBanner = nullptr;
RewardedVideoAd* sharedVideo = nullptr;
const bool resetRegistered = Statics::OnReset(&AdvertSdk::Reset);
// Draw lists take the address of these strings, so they must outlive the call that adds the text.
const std::string kAdvertText = "Advertisement\n(tap to close)";
const std::string kBannerText = "Advertisement";
}  // namespace

InterstitialAd::InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {
  Log::Write("ads: interstitial created for \"" + unitId_ + "\"");
}

// No timer runs: the due time is stored and IsLoaded compares it with the clock. With a delay of 2
// s, a load asked for at 10 s is ready from 12 s; with 0 it is ready at once. Asking again
// restarts the wait.
void InterstitialAd::LoadAd(const AdRequest&) {
  Log::Write("ads: interstitial load requested");
  requested_ = true;
  readyAt_ = Time::Now() + SecondsToTicks(loadDelaySeconds);
}

bool InterstitialAd::IsLoaded() const { return requested_ && Time::Now() >= readyAt_; }

void InterstitialAd::Show() {
  if (!IsLoaded()) return;
  Log::Write("ads: interstitial shown");
  // The load is spent here, so another Show does nothing until LoadAd is called again and its
  // delay has passed.
  requested_ = false;
  fullScreenShowing = true;
}

void InterstitialAd::Destroy() {
  Log::Write("ads: interstitial destroyed");
  requested_ = false;
}

RewardedVideoAd& RewardedVideoAd::Instance() {
  // Reset deletes this object and the next call makes a new one, so don't keep the reference
  // across a Reset.
  if (!sharedVideo) sharedVideo = new RewardedVideoAd();  // lives as long as the process, like the SDK's
  return *sharedVideo;
}

void RewardedVideoAd::LoadAd(const AdRequest&, const std::string& unitId) {
  Log::Write("ads: rewarded video load requested for \"" + unitId + "\"");
  requested_ = true;
  readyAt_ = Time::Now() + SecondsToTicks(loadDelaySeconds);
}

bool RewardedVideoAd::IsLoaded() const { return requested_ && Time::Now() >= readyAt_; }

void RewardedVideoAd::Show() {
  if (!IsLoaded()) return;
  Log::Write("ads: rewarded video shown");
  requested_ = false;
  fullScreenShowing = true;
}

// The size goes into the log alone; the overlay draws its own fixed rectangle.
BannerView::BannerView(std::string unitId, int widthDp, int heightDp, AdPosition)
    : unitId_(std::move(unitId)) {
  Log::Write("ads: banner " + std::to_string(widthDp) + "x" + std::to_string(heightDp) + " created for \"" +
             unitId_ + "\" at the bottom");
}

void BannerView::LoadAd(const AdRequest&) { Log::Write("ads: banner load requested"); }

void BannerView::Show() {
  Log::Write("ads: banner shown");
  visible_ = true;
  shownBanner = this;
}

void BannerView::Hide() {
  Log::Write("ads: banner hidden");
  visible_ = false;
  // Hiding an older banner must not take away a newer one that has since been shown.
  if (shownBanner == this) shownBanner = nullptr;
}

void BannerView::Destroy() {
  Log::Write("ads: banner destroyed");
  destroyed_ = true;
  if (shownBanner == this) shownBanner = nullptr;
}

void AdvertSdk::Initialize(const std::string& appId) { Log::Write("ads: initialised for \"" + appId + "\""); }
void AdvertSdk::SetLoadDelay(double seconds) { loadDelaySeconds = seconds < 0 ? 0 : seconds; }
double AdvertSdk::LoadDelay() { return loadDelaySeconds; }

namespace {
class AdvertOverlay : public FrameOverlay {
 public:
  void FilterInput(InputState& input) override {
    if (!fullScreenShowing || !input.pointerWentDown) return;
    fullScreenShowing = false;
    // Both edges are cleared so that the screen underneath sees neither the press nor a release in
    // the same frame.
    input.pointerWentDown = false;
    input.pointerWentUp = false;
    Log::Write("ads: full-screen advert closed");
  }

  void AddOverlay(DrawList& list) override {
    auto addImage = [&list](ImageDraw image) {
      // The index is taken before the push: with three images in the list, the new one gets index
      // 3. The flag tells texts (true) from images (false).
      list.widgets.push_back({false, static_cast<uint32_t>(list.images.size())});
      list.images.push_back(image);
    };
    auto addText = [&list](TextDraw text) {
      list.widgets.push_back({true, static_cast<uint32_t>(list.texts.size())});
      list.texts.push_back(text);
    };
    // A banner shown after its Destroy is the current one again, yet Visible() stays false and
    // nothing is drawn.
    if (shownBanner && shownBanner->Visible()) {
      // Centred at the bottom of the 480 x 800 canvas: (480 - 320) / 2 = 80 and 800 - 50 = 750.
      addImage({nullptr, 80, 750, 320, 50, {0.95f, 0.95f, 0.9f, 1}, 1});
      addText({&kBannerText, 80, 750, 320, 50, 18, {0.35f, 0.35f, 0.4f, 1}, TextAlign::Center, false, false});
    }
    if (fullScreenShowing) {
      addImage({nullptr, 0, 0, kCanvasWidth, kCanvasHeight, {0.12f, 0.12f, 0.16f, 0.96f}, 1});
      addText({&kAdvertText, 0, 300, kCanvasWidth, 200, 30, {1, 1, 1, 1}, TextAlign::Center, true, false});
    }
  }
};
}  // namespace

FrameOverlay& AdvertSdk::Overlay() {
  static AdvertOverlay overlay;
  return overlay;
}

bool AdvertSdk::FullScreenShowing() { return fullScreenShowing; }
bool AdvertSdk::BannerShowing() { return shownBanner && shownBanner->Visible(); }

void AdvertSdk::Reset() {
  loadDelaySeconds = 0;
  fullScreenShowing = false;
  shownBanner = nullptr;
  delete sharedVideo;
  sharedVideo = nullptr;
}

}  // namespace platform
