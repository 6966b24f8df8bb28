// Checks of the SDL device's sound: voices on SDL's dummy sound driver, with sound switched
// off, and with no sound device to be found. Each check chooses its own driver.
#include "platform/sdl/tests/SdlTestSupport.h"

#include <SDL_mixer.h>

#include <chrono>
#include <string>

#include "platform/sdl/SdlAudio.h"

using namespace platform;
using namespace sdl_test;

namespace {


enum class SoundMode { DummyDevice, Disabled, NoDevice };

class Voices : public ::testing::TestWithParam<SoundMode> {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    Assets::SetFolder(Folder());
    // The caller's SDL_AUDIODRIVER would win over a hint: each mode sets the variable itself.
    const char* driver = GetParam() == SoundMode::DummyDevice ? "dummy" : GetParam() == SoundMode::NoDevice ? "no-such-driver" : nullptr;
    driver_ = std::make_unique<ScopedEnvironment>("SDL_AUDIODRIVER", driver);
    ASSERT_EQ(SDL_Init(0), 0);
    audio_ = std::make_unique<SdlAudio>(GetParam() != SoundMode::Disabled);
    audio_->OpenDevice();
    tone_ = Assets::Clip("tone.wav");
    long_ = Assets::Clip("long.wav");
  }
  void TearDown() override {
    audio_.reset();
    SDL_Quit();
    driver_.reset();
  }
  // Waits like frames do, pumping the voices.
  void Wait(int ms) {
    for (int t = 0; t < ms; t += 5) {
      audio_->EndFrame();
      SDL_Delay(5);
    }
    audio_->EndFrame();
  }
  // Pumps the voices like frames do until `done` holds; false if it did not within 20 s. A
  // check that something has ended waits for it this way: a busy machine only makes it later.
  template <class Done>
  bool WaitUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (audio_->EndFrame(); !done(); audio_->EndFrame()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      SDL_Delay(5);
    }
    return true;
  }
  // A single pass of `clip` started now on a voice of its own ends when a pass started now on
  // another voice does: waiting for it is waiting for that pass to end, however slow the machine.
  int Yardstick(const ClipAsset* clip) {
    int voice = audio_->CreateVoice();
    audio_->Play(voice, clip, false, false);
    return voice;
  }
  bool Ended(int voice) { return WaitUntil([&] { return !audio_->IsPlaying(voice); }); }
  std::unique_ptr<ScopedEnvironment> driver_;
  std::unique_ptr<SdlAudio> audio_;
  const ClipAsset* tone_ = nullptr;  // 200 ms
  const ClipAsset* long_ = nullptr;  // 500 ms
};

TEST_P(Voices, StartsSilentOnlyWhenItHasTo) {
  EXPECT_EQ(audio_->Silent(), GetParam() != SoundMode::DummyDevice);
  int noDeviceLines = 0;
  for (const std::string& line : Log::Lines())
    noDeviceLines += line.rfind("audio: no sound device (", 0) == 0 && line.find("playing silently") != std::string::npos;
  EXPECT_EQ(noDeviceLines, GetParam() == SoundMode::NoDevice ? 1 : 0);
}

TEST_P(Voices, SinglePassEndsAndLoopsKeepGoing) {
  int once = audio_->CreateVoice(), looping = audio_->CreateVoice();
  audio_->Play(once, tone_, false, false);
  audio_->Play(looping, tone_, true, false);
  EXPECT_TRUE(audio_->IsPlaying(once));
  ASSERT_TRUE(Ended(once));
  EXPECT_TRUE(audio_->IsPlaying(looping));
  audio_->Stop(looping);
  EXPECT_FALSE(audio_->IsPlaying(looping));
}

TEST_P(Voices, MutedVoicesKeepPlaying) {
  int voice = audio_->CreateVoice();
  audio_->Play(voice, tone_, true, true);
  Wait(50);
  audio_->SetMute(voice, false);
  audio_->SetMute(voice, true);
  Wait(250);
  EXPECT_TRUE(audio_->IsPlaying(voice));
  if (!audio_->Silent()) { EXPECT_EQ(Mix_Volume(voice, -1), 0); }
}

TEST_P(Voices, LoopingSwitchedOnMidPassKeepsItPlaying) {
  int voice = audio_->CreateVoice();
  audio_->Play(voice, long_, false, false);
  int firstPass = Yardstick(long_);
  Wait(100);
  ASSERT_TRUE(audio_->IsPlaying(voice));
  audio_->SetLoop(voice, true);
  ASSERT_TRUE(Ended(firstPass));
  Wait(50);
  EXPECT_TRUE(audio_->IsPlaying(voice));
  if (!audio_->Silent()) { EXPECT_TRUE(Mix_Playing(voice)); }  // really restarted, not just reported
}

TEST_P(Voices, LoopingSwitchedOffLetsThePassFinish) {
  int voice = audio_->CreateVoice();
  audio_->Play(voice, long_, true, false);
  ASSERT_TRUE(Ended(Yardstick(long_)));  // now just into the second pass
  audio_->SetLoop(voice, false);
  audio_->EndFrame();
  EXPECT_TRUE(audio_->IsPlaying(voice));  // most of the pass is left
  EXPECT_TRUE(Ended(voice));
  // Switching it back on before the pass ends keeps it looping.
  audio_->Play(voice, long_, true, false);
  ASSERT_TRUE(Ended(Yardstick(long_)));
  audio_->SetLoop(voice, false);
  audio_->EndFrame();
  audio_->SetLoop(voice, true);
  ASSERT_TRUE(Ended(Yardstick(long_)));  // past the end of the pass that was to be the last
  Wait(50);
  EXPECT_TRUE(audio_->IsPlaying(voice));
  if (!audio_->Silent()) { EXPECT_TRUE(Mix_Playing(voice)); }
}

TEST_P(Voices, PrepareNamesUndecodableClips) {
  EXPECT_NO_THROW(audio_->Prepare(*tone_));
  const ClipAsset* broken = Assets::Clip("broken.wav");
  try {
    audio_->Prepare(*broken);
    ADD_FAILURE() << "no error";
  } catch (const AssetError& error) {
    EXPECT_NE(std::string(error.what()).find(broken->file.string()), std::string::npos) << error.what();
  }
}

// Round music plays a single pass, then loops; the round's effects load their clips meanwhile.
TEST_P(Voices, ClipsLoadedWhileAVoicePlaysLeaveItIntact) {
  int music = audio_->CreateVoice(), effect = audio_->CreateVoice();
  audio_->Play(music, tone_, false, false);
  audio_->SetLoop(music, true);
  for (int i = 0; i < kExtraClips; ++i) {
    const ClipAsset* extra = Assets::Clip("extra" + std::to_string(i) + ".wav");
    if (i % 2) audio_->Prepare(*extra); else audio_->Play(effect, extra, false, false);
  }
  Wait(700);  // past three ends of the pass, each restarted by Pump
  EXPECT_TRUE(audio_->IsPlaying(music));
  audio_->SetLoop(music, false);  // reads the clip's length to let the pass finish
  EXPECT_TRUE(Ended(music));
}

// The window opens the device only after its first picture; sounds started before carry on.
TEST_P(Voices, VoicesStartedBeforeTheDeviceOpensCarryOn) {
  audio_.reset();
  audio_ = std::make_unique<SdlAudio>(GetParam() != SoundMode::Disabled);
  EXPECT_TRUE(audio_->Silent());
  int music = audio_->CreateVoice(), muted = audio_->CreateVoice(), once = audio_->CreateVoice();
  audio_->Play(music, tone_, true, false);
  audio_->Play(muted, tone_, true, true);
  audio_->Play(once, tone_, false, false);
  audio_->OpenDevice();
  audio_->OpenDevice();  // a second call changes nothing
  EXPECT_EQ(audio_->Silent(), GetParam() != SoundMode::DummyDevice);
  audio_->EndFrame();
  EXPECT_TRUE(audio_->IsPlaying(music));
  EXPECT_TRUE(audio_->IsPlaying(muted));
  if (!audio_->Silent()) {
    EXPECT_TRUE(Mix_Playing(music));
    EXPECT_EQ(Mix_Volume(muted, -1), 0);
    EXPECT_FALSE(audio_->IsPlaying(once));
  }
  ASSERT_TRUE(Ended(once));
  Wait(250);  // past the end of the loop's first pass
  EXPECT_TRUE(audio_->IsPlaying(music));
}

// The page's mixer (the browser's float samples, mono, longer buffers) is the desktop's opened
// otherwise: the device is opened as the options say.
TEST(Mixer, OpensInTheFormatItsOptionsAsk) {
  Log::SetEcho(false);
  struct Case {
    SdlMixerOptions options;
    Uint16 format;
  };
  for (const Case& c : {Case{SdlMixerOptions{}, MIX_DEFAULT_FORMAT}, Case{SdlMixerOptions{true, 1, 2048}, AUDIO_F32SYS}}) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_Init(0), 0);
    {
      SdlAudio audio(true, c.options);
      audio.OpenDevice();
      ASSERT_FALSE(audio.Silent());
      int frequency = 0, channels = 0;
      Uint16 format = 0;
      Mix_QuerySpec(&frequency, &format, &channels);
      EXPECT_EQ(format, c.format);
      EXPECT_EQ(channels, c.options.channels);
    }
    SDL_Quit();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Voices,
                         ::testing::Values(SoundMode::DummyDevice, SoundMode::Disabled, SoundMode::NoDevice));

}  // namespace
