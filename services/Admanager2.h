// The game's one advertising component: banner, interstitial, rewarded video, the store page
// link and two counters. It wraps the advertising SDK and decides little itself.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/services/AdvertSdk.h"
#include "state/GameStatics.h"

// Gathers the advertising settings, the SDK's ad objects and the calls that load, show and count
// ads in one component, with the static `instance` as the shared way to reach it.
class Admanager2 : public platform::Component {
 public:
  GAME_STATIC(platform::Ref<Admanager2>, instance);

  std::string RateUs_Btn;
  bool IsInterstialAd = true;
  bool IsvideoAd = true;
  bool IsbannerAd = true;
  std::string AppId;
  std::string BannerAdID;
  std::string InterstitialAdID;
  int32_t IntervalsInstertial = 1;
  std::string RewardVideoAdID;
  int32_t IntervalsVideo = 3;
  std::unique_ptr<platform::InterstitialAd> myInterstitialAd;
  std::unique_ptr<platform::BannerView> myBannerView;
  // A plain pointer, unlike the two ads above: destroying this component frees those two but does
  // not delete the object this one points to.
  platform::RewardedVideoAd* myRewardVideo = nullptr;
  std::string InterKey;
  std::string VideoKey;

  void OnCreate() override;
  void OnStart() override;

  void ShowInterstitialAd();
  void ShowRewardedVideoAd();
  void ShowBanneAd();
  void HideBannerView();
  void DestroyBannerAd();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void LoadBannerAd();
  void Intercounting();
  void Videocounting();
  void Rate_Us();

 private:
  static void Count(const std::string& key);
  // Compares addresses, so a second component of this type gets false while `instance` refers to
  // the first.
  bool IsLiveInstance() const { return instance.Get() == this; }
};
