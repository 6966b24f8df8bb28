// Advert requests on behalf of the round controller, the round intro and the menu.
#include "services/Admanager2.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/services/Services.h"
#include "platform/store/Preferences.h"
#include "state/GameStatics.h"

void Admanager2::OnCreate() {
  platform::Runtime::Current().KeepAcrossLoads(GetObject());
  if (!instance) {
    instance = this;
    return;
  }
  platform::Destroy(&GetObject());
}

void Admanager2::OnStart() {
  // A copy removed at the end of this frame would start the SDK a second time; it takes no part.
  if (!IsLiveInstance()) return;
  platform::AdvertSdk::Initialize(AppId);
  myInterstitialAd = std::make_unique<platform::InterstitialAd>(InterstitialAdID);
  myRewardVideo = &platform::RewardedVideoAd::Instance();
  LoadBannerAd();
}

void Admanager2::LoadBannerAd() {
  myBannerView = std::make_unique<platform::BannerView>(BannerAdID, 320, 50, platform::AdPosition::Bottom);
  platform::AdRequest request;
  myBannerView->LoadAd(request);
}

void Admanager2::LoadInterstitialAd() {
  if (!myInterstitialAd) return;
  platform::AdRequest request;
  myInterstitialAd->LoadAd(request);
}

void Admanager2::ShowInterstitialAd() {
  if (!myInterstitialAd) return;
  if (myInterstitialAd->IsLoaded()) myInterstitialAd->Show();
  else LoadInterstitialAd();
}

void Admanager2::LoadRewardedAd() {
  if (!myRewardVideo) return;
  platform::AdRequest request;
  myRewardVideo->LoadAd(request, RewardVideoAdID);
}

void Admanager2::ShowRewardedVideoAd() {
  if (!myRewardVideo) return;
  if (myRewardVideo->IsLoaded()) myRewardVideo->Show();
  else LoadRewardedAd();
}

// The round intro may ask before the start step has made the banner; there is nothing to show yet.
void Admanager2::ShowBanneAd() {
  if (myBannerView) myBannerView->Show();
}

// Likewise the menu, which hides the banner as it starts.
void Admanager2::HideBannerView() {
  if (myBannerView) myBannerView->Hide();
}

void Admanager2::DestroyBannerAd() {
  if (myBannerView) myBannerView->Destroy();
}

void Admanager2::Count(const std::string& key) {
  if (platform::Preferences::HasKey(key)) platform::Preferences::SetInt(key, platform::Preferences::GetInt(key) + 1);
  else platform::Preferences::SetInt(key, 0);
}

void Admanager2::Intercounting() { Count(InterKey); }
void Admanager2::Videocounting() { Count(VideoKey); }

void Admanager2::Rate_Us() {
  platform::Services::OpenLink("market://details?id=" + RateUs_Btn);
  platform::Log::Write("Rate Us");
}
