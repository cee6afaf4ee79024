// Sound sources on game time and what the headless device hears of them.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"

using namespace engine;

namespace {

// Plays one half-second 440 Hz tone through a source in a headless engine, then compares what the
// source reports with what a recording device received. Calls on the source change its own state
// at once, but the device hears of them only when the audio system updates, which the first test
// triggers by hand and the others by running frames. The device and its voice are looked up afresh
// on every access, because one test swaps the device and another releases the voice.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : run(world) {
    clip = AudioSynth::Tone("beep", AudioSynth::Wave::kSine, 440, 0.5f);
    node = &world.CreateNode("Speaker");
    source = &node->AddComponent<AudioSource>();
    source->SetClip(clip);
  }
  RecordingAudioDevice& Device() { return *world.GetAudio().Recorder(); }
  const RecordingAudioDevice::Voice* SourceVoice() { return Device().FindVoice(source->Voice()); }

  // Declared ahead of the runner, which is constructed from it: members are built in this order
  // and torn down in reverse.
  Engine world;
  HeadlessRunner run;
  std::shared_ptr<AudioClip> clip;
  Node* node = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayReachesTheDeviceAtTheEndOfTheFrameWithItsSettings) {
  run.RunFor(1.0);
  source->SetVolume(0.4f);
  source->SetPitch(1.25f);
  source->SetLoop(true);
  // Game time does not move between here and the device update, so the recorded time must equal
  // this one exactly.
  const double asked = world.GetTime().time;
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(Device().History().empty()) << "nothing reaches the device inside the frame";
  world.GetAudio().Update();
  ASSERT_EQ(Device().History().size(), 1u);
  const auto& p = Device().History()[0];
  EXPECT_EQ(p.clip, "beep");
  EXPECT_FLOAT_EQ(p.volume, 0.4f);
  EXPECT_FLOAT_EQ(p.pitch, 1.25f);
  EXPECT_TRUE(p.loop);
  EXPECT_DOUBLE_EQ(p.time, asked);
  ASSERT_NE(SourceVoice(), nullptr);
  EXPECT_TRUE(SourceVoice()->playing);
}

// A clip that does not loop plays for its length divided by its pitch.
TEST_F(AudioSourceTest, NonLoopingClipStopsAfterItsLengthOverPitch) {
  // The 0.5 s clip should last 0.5 s, 0.25 s and 1 s in turn. The end is only noticed on a frame,
  // hence a tolerance of one frame.
  for (float pitch : {1.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE(pitch);
    source->SetPitch(pitch);
    source->Play();
    const double start = world.GetTime().time;
    ASSERT_TRUE(run.RunUntil([&] { return !source->IsPlaying(); }, 5));
    const double heard = world.GetTime().time - start;
    EXPECT_NEAR(heard, 0.5 / pitch, run.FrameTime() + 1e-6);
    EXPECT_EQ(source->Time(), 0);
  }
}

TEST_F(AudioSourceTest, PitchChangedMidwayBendsTheRemainingTime) {
  source->Play();
  run.RunFor(0.25);  // half the clip at pitch 1
  // The 0.25 s of clip still to come takes 0.5 s at half speed; the part already heard is not
  // counted again.
  source->SetPitch(0.5f);
  const double start = world.GetTime().time;
  ASSERT_TRUE(run.RunUntil([&] { return !source->IsPlaying(); }, 5));
  EXPECT_NEAR(world.GetTime().time - start, 0.5, run.FrameTime() + 1e-6);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndTurningLoopOffFinishesThePass) {
  source->SetLoop(true);
  source->Play();
  // Three passes of 0.5 s leave 0.1 s of the fourth, so the position wraps to 0.1 and 0.4 s remain
  // once looping is turned off.
  run.RunFor(1.6);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.1, run.FrameTime() + 1e-6);
  source->SetLoop(false);
  EXPECT_TRUE(source->IsPlaying()) << "the current pass still runs";
  const double start = world.GetTime().time;
  ASSERT_TRUE(run.RunUntil([&] { return !source->IsPlaying(); }, 5));
  EXPECT_NEAR(world.GetTime().time - start, 0.4, run.FrameTime() + 1e-6);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStartAndStopSilencesTheVoice) {
  source->Play();
  run.RunFor(0.3);
  source->Play();
  EXPECT_NEAR(source->Time(), 0, 1e-9);
  run.RunFor(0.3);
  EXPECT_TRUE(source->IsPlaying()) << "restarted 0.3 s ago, the 0.5 s clip still plays";
  EXPECT_EQ(Device().History().size(), 2u);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  // The stop needs a frame to reach the device. The count of one also shows that the restart above
  // was not recorded as a stop.
  run.Frame();
  EXPECT_FALSE(SourceVoice()->playing);
  EXPECT_EQ(Device().StopCount(), 1u);
}

TEST_F(AudioSourceTest, PlayThenStopInOneFrameLeavesTheDeviceSilent) {
  source->Play();
  // Both calls land before the next device update, so the short-lived play is never sent.
  source->Stop();
  run.Frame();
  EXPECT_TRUE(Device().History().empty());
}

TEST_F(AudioSourceTest, MutedLoopKeepsPlayingAtZeroGainAndComesBack) {
  source->SetLoop(true);
  source->Play();
  run.Frame();
  source->SetVolume(0);
  // Two seconds is four passes of the clip, long enough to show that zero volume changes the gain
  // and does not end the loop.
  run.RunFor(2);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(SourceVoice()->playing);
  EXPECT_EQ(SourceVoice()->settings.gain, 0);
  source->SetVolume(0.8f);
  run.Frame();
  EXPECT_FLOAT_EQ(SourceVoice()->settings.gain, 0.8f);
  EXPECT_EQ(Device().History().size(), 1u) << "unmuting does not restart the sound";
}

TEST_F(AudioSourceTest, VolumeIsClampedToTheUnitRange) {
  source->SetVolume(3);
  EXPECT_EQ(source->Volume(), 1);
  source->SetVolume(-1);
  EXPECT_EQ(source->Volume(), 0);
}

TEST_F(AudioSourceTest, InactiveSourceOrOneWithoutClipDoesNotPlay) {
  node->SetActive(false);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  // Active again before the clip is removed, so the second refusal can only come from the missing
  // clip.
  node->SetActive(true);
  source->SetClip(nullptr);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  run.Frame();
  EXPECT_TRUE(Device().History().empty());
}

TEST_F(AudioSourceTest, DeactivatingStopsAndDestroyingReleasesTheVoice) {
  source->SetLoop(true);
  source->Play();
  run.Frame();
  node->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  run.Frame();
  // Deactivating leaves the voice on the device, merely stopped, so it can still be looked up.
  // Only destroying the node removes it.
  EXPECT_FALSE(SourceVoice()->playing);
  node->SetActive(true);
  source->Play();
  run.Frame();
  EXPECT_EQ(Device().VoiceCount(), 1u);
  node->Destroy();
  run.Frame();
  EXPECT_EQ(Device().VoiceCount(), 0u);
  EXPECT_EQ(world.GetAudio().SourceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndAgainOnReactivation) {
  Node* n = nullptr;
  AudioSource* s = nullptr;
  // Inside Build the component is not enabled until the block has finished, so the clip and the
  // play-on-awake flag are in place by then.
  world.Build([&] {
    n = &world.CreateNode("Music");
    s = &n->AddComponent<AudioSource>();
    s->SetClip(AudioSynth::Tone("tune", AudioSynth::Wave::kTriangle, 330, 2));
    s->SetLoop(true);
    s->SetPlayOnAwake(true);
  });
  EXPECT_TRUE(s->IsPlaying());
  run.Frame();
  n->SetActive(false);
  run.Frame();
  n->SetActive(true);
  run.Frame();
  EXPECT_EQ(Device().PlayedClips(), (std::vector<std::string>{"tune", "tune"}));
  EXPECT_FALSE(source->IsPlaying()) << "a source without playOnAwake stays quiet";
}

TEST_F(AudioSourceTest, ANewDeviceTakesOverPlayingSources) {
  source->SetLoop(true);
  source->Play();
  run.Frame();
  world.GetAudio().SetDevice(std::make_unique<RecordingAudioDevice>());
  run.Frame();
  // The new recorder begins with an empty history, so this single entry is the running loop being
  // handed over without another Play call.
  ASSERT_EQ(Device().History().size(), 1u);
  EXPECT_EQ(Device().History()[0].clip, "beep");
  EXPECT_TRUE(SourceVoice()->playing);
}

}  // namespace
