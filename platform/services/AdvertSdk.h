// A stand-in for a mobile advertising SDK: the same operations, each call logged, loads that
// finish after a set delay of game time, and placeholder pictures in place of real adverts.
// It never touches the network.
#pragma once

#include <string>

#include "platform/core/Device.h"
#include "platform/core/Time.h"

namespace platform {

struct AdRequest {};  // a default request: no targeting, keywords or test devices

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string unitId);
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  // Covers the screen until the player taps it; the advert is then used up.
  void Show();
  void Destroy();

 private:
  std::string unitId_;
  bool requested_ = false;
  Ticks readyAt_ = 0;
};

class RewardedVideoAd {
 public:
  // The SDK's single shared rewarded-video object.
  static RewardedVideoAd& Instance();
  void LoadAd(const AdRequest& request, const std::string& unitId);
  bool IsLoaded() const;
  void Show();

 private:
  bool requested_ = false;
  Ticks readyAt_ = 0;
};

enum class AdPosition { Bottom };

class BannerView {
 public:
  BannerView(std::string unitId, int widthDp, int heightDp, AdPosition position);
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  bool Visible() const { return visible_ && !destroyed_; }

 private:
  std::string unitId_;
  bool visible_ = false;
  bool destroyed_ = false;
};

class AdvertSdk {
 public:
  static void Initialize(const std::string& appId);
  // How long a load takes, in seconds of game time (start-up setting).
  static void SetLoadDelay(double seconds);
  static double LoadDelay();
  // The placeholder banner and full-screen advert over every screen; a tap on a full-screen
  // advert closes it and reaches nothing else. The application lays it over its runtime.
  static FrameOverlay& Overlay();
  // What is on screen now, for state dumps.
  static bool FullScreenShowing();
  static bool BannerShowing();
  // Tests: back to a fresh SDK.
  static void Reset();
};

}  // namespace platform
