// The sound controller on recorded audio: one channel per sound, muting that keeps playing,
// the click fallback and the copy that removes itself.
#include "audio/SoundController.h"
#include "layouts/Layouts.h"
#include "platform/core/Object.h"
#include "tests/support/GameFixture.h"

namespace {

using CLIP = SoundController::CLIP;

// Plays sounds through the controller and checks the calls that reach a recording audio device.
// The fixture adds the services, runs one frame so that the channels exist, and keeps a pointer to
// the controller. Its helpers join the two sides: one finds the device voice that carries a
// sound's name, the other counts the Play calls recorded on that voice. Single tests cover order,
// restarts, muting, looping and duplicates, and a parameterized suite repeats the play and stop
// check for every channel.
class SoundControllerTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    layouts::AddServices(*runtime);
    RunFrames(1);  // start step: the channels exist from here on
    sound = Sound();
  }
  // The device voice that the sound's channel plays on.
  int VoiceOf(CLIP clip) {
    // Tries voices 0 to 63 and skips those without a name. The std::string makes this a comparison
    // of text, where two const char* would compare addresses. The result is -1 when no voice
    // carries the sound.
    for (int voice = 0; voice < 64; ++voice)
      if (const char* name = sound->ClipNameOfVoice(voice); name && std::string(name) == SoundController::ClipName(clip))
        return voice;
    return -1;
  }
  int PlaysOn(int voice) {
    int plays = 0;
    // rfind from position 0 can match only at the start, so every action that begins with "Play"
    // adds one.
    for (const auto& call : audio.Calls()) plays += call.voice == voice && call.action.rfind("Play", 0) == 0;
    return plays;
  }
  SoundController* sound = nullptr;
};

TEST_F(SoundControllerTest, ElevenChannelsMadeOnceInTheGivenOrder) {
  ASSERT_NE(sound, nullptr);
  std::vector<platform::AudioSource*> sources;
  sound->GetObject().GetComponents(sources);
  // Asserted, because the loop below indexes sources up to 10.
  ASSERT_EQ(sources.size(), 11u);
  const char* order[] = {"menu_day.wav", "menu_night.wav", "round_day.wav", "round_night.wav", "eat.wav", "click.wav",
                         "combo.wav",    "clear.wav",      "seven.wav",     "win.wav",         "fail.wav"};
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(sources[i]->clip->name, order[i]);
    EXPECT_FALSE(sources[i]->IsPlaying()) << "no start on creation";
  }
}

TEST_F(SoundControllerTest, ASoundRestartsOnItsOwnChannelAndOthersPlayAlongside) {
  for (int i = 0; i < 5; ++i) sound->Play(CLIP::EAT);
  sound->Play(CLIP::CLICK);
  int eat = VoiceOf(CLIP::EAT), click = VoiceOf(CLIP::CLICK);
  EXPECT_EQ(PlaysOn(eat), 5);  // five restarts of one voice: heard as one sound
  EXPECT_TRUE(audio.IsPlaying(eat));
  EXPECT_TRUE(audio.IsPlaying(click));
  // The click above made one Play call on its voice, so the fallback must bring that count to 2.
  sound->Play(static_cast<CLIP>(99));
  EXPECT_EQ(PlaysOn(click), 2) << "a value outside the table plays the click";
}

// The three forms differ: StopAll(true) mutes and lets the music run on, StopAll() stops it but
// leaves the mute, and StopAll(false) lifts the mute.
TEST_F(SoundControllerTest, MuteKeepsChannelsPlayingSilently) {
  sound->Play(CLIP::BACKGROUND_MORNING, true);
  int music = VoiceOf(CLIP::BACKGROUND_MORNING);
  sound->StopAll(true);
  EXPECT_TRUE(audio.IsPlaying(music));
  EXPECT_TRUE(audio.IsMuted(music));
  // Started after the muting, so the mute must also hold for sounds that were not playing when it
  // was set.
  sound->Play(CLIP::WIN);
  EXPECT_TRUE(audio.IsMuted(VoiceOf(CLIP::WIN)));
  sound->StopAll();
  EXPECT_FALSE(audio.IsPlaying(music));
  EXPECT_TRUE(audio.IsMuted(music)) << "stopping does not unmute";
  sound->StopAll(false);
  EXPECT_FALSE(audio.IsMuted(music));
}

TEST_F(SoundControllerTest, LoopFlagIsSetOnlyByTheLoopingForm) {
  auto* music = [&] {
    std::vector<platform::AudioSource*> sources;
    sound->GetObject().GetComponents(sources);
    // Index 2 rests on the channel order checked in the first test, where round_day.wav comes
    // third.
    return sources[2];  // the day round music
  }();
  // The flag is sticky: the short form keeps the true set by the call before it, and an explicit
  // false clears it.
  sound->Play(CLIP::BACKGROUND_MORNING, true);
  sound->Play(CLIP::BACKGROUND_MORNING);
  EXPECT_TRUE(music->Loop());
  sound->Play(CLIP::BACKGROUND_MORNING, false);
  EXPECT_FALSE(music->Loop());
}

TEST_F(SoundControllerTest, ACopyFromAReloadedScreenRemovesItselfAtOnce) {
  SoundController* first = sound;
  layouts::AddServices(*runtime);  // what a reloaded menu screen brings
  EXPECT_EQ(Sound(), first);
  int controllers = 0;  // no frame has run: the copy went in its own creation step
  // Roots already marked destroyed are passed over, so only live controllers are counted.
  for (const auto& root : runtime->Roots())
    if (!root->Destroyed() && root->GetComponent<SoundController>()) ++controllers;
  EXPECT_EQ(controllers, 1);
  std::vector<platform::AudioSource*> sources;
  first->GetObject().GetComponents(sources);
  // The survivor keeps its own channels and gains none from the copy, which would make 22.
  EXPECT_EQ(sources.size(), 11u);
}

struct Channel {
  CLIP clip;
  const char* file;
};

class SoundChannel : public SoundControllerTest, public ::testing::WithParamInterface<Channel> {};

// Counts on a fixed sequence of recorded calls: 0 plays the sound under test, 1 plays another, 2
// is the stop. The size assertions guard the indexing and also show that setup recorded nothing.
TEST_P(SoundChannel, EachSoundPlaysAndStopsOnlyItsOwnChannel) {
  const Channel& channel = GetParam();
  sound->Play(channel.clip);
  ASSERT_EQ(audio.Calls().size(), 1u);
  // A copy, since the list of calls grows below and a reference into it might not survive that.
  const platform::RecordingAudio::Call play = audio.Calls().back();
  EXPECT_EQ(play.clip, channel.file);
  EXPECT_EQ(play.action, "Play");
  // WIN steps in when SEVENT itself is under test. Otherwise both plays would share one voice, and
  // the stop would silence the sound that has to play on.
  sound->Play(CLIP::SEVENT == channel.clip ? CLIP::WIN : CLIP::SEVENT);  // another sound alongside
  sound->StopClip(channel.clip);
  ASSERT_EQ(audio.Calls().size(), 3u);
  EXPECT_EQ(audio.Calls().back().voice, play.voice);
  EXPECT_EQ(audio.Calls().back().action, "Stop");
  EXPECT_FALSE(audio.IsPlaying(play.voice));
  EXPECT_TRUE(audio.IsPlaying(audio.Calls()[1].voice)) << "the other sound plays on";
}

// The last argument names each case after its sound. gtest needs these names to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AllSounds, SoundChannel,
    ::testing::Values(Channel{CLIP::MAINMENU_MORNING, "menu_day.wav"}, Channel{CLIP::MAINMENU_NIGHT, "menu_night.wav"},
                      Channel{CLIP::BACKGROUND_MORNING, "round_day.wav"},
                      Channel{CLIP::BACKGROUND_NIGHT, "round_night.wav"}, Channel{CLIP::CLICK, "click.wav"},
                      Channel{CLIP::EAT, "eat.wav"}, Channel{CLIP::COMBO, "combo.wav"}, Channel{CLIP::CLEAR, "clear.wav"},
                      Channel{CLIP::SEVENT, "seven.wav"}, Channel{CLIP::WIN, "win.wav"}, Channel{CLIP::FAIL, "fail.wav"}),
    [](const ::testing::TestParamInfo<Channel>& info) { return std::string(SoundController::ClipName(info.param.clip)); });

}  // namespace
