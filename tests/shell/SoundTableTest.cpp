// The sound manager's table against the sound setting.
#include <gtest/gtest.h>

#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "shell/DataManager.h"
#include "shell/SoundManager.h"
#include "tests/support/GameWorld.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

// Runs the sound manager on a two-node scene with a made-up table and compares the audio sources
// it builds, and what the recording device heard, with that table. Each row gets one source, whose
// volume depends on the sound setting in the data manager. Play starts a row by name, and AllSound
// mutes or restores every row without stopping it. The tests refer to rows by index, so their
// order in the table matters.
std::vector<Sound> Table() {
  auto clip = [](const char* name) {
    return engine::AudioSynth::Tone(name, engine::AudioSynth::Wave::kSine, 440, 0.2f);
  };
  // Two rows share the name "click" but have different clips, so the device's record tells which
  // of them was played. The empty last field is the source, which the manager fills in.
  return {
      Sound{"click", clip("click-a"), 0.8f, 1.2f, false, false, {}},
      // Loop and play-on-awake differ in these two rows, so a swap of the two shows.
      Sound{"music", clip("tune"), 0.3f, 1.0f, true, false, {}},
      Sound{"click", clip("click-b"), 0.5f, 1.0f, false, false, {}},
      Sound{"jingle", clip("jingle"), 0.6f, 1.0f, false, true, {}},
  };
}

engine::SceneBuilder SoundScene() {
  return [](engine::World& w) {
    // Created before the sound manager, so that the sound setting is there when the sources are
    // built.
    w.CreateNode("data").AddComponent<DataManager>();
    // The table is assigned after the component has been added, so the manager has to build its
    // sources later than that. The tests expect them as soon as the world is constructed.
    w.CreateNode("sound").AddComponent<SoundManager>().sounds = Table();
  };
}

engine::RecordingAudioDevice& Device(GameWorld& g) {
  return *g.World().GetAudio().Recorder();
}

TEST(SoundTable, FirstRunBuildsOneAudibleSourcePerRowAndPlaysNothing) {
  GameWorld g(GameWorldOptions().WithScene(SoundScene()));
  SoundManager& sm = *SoundManager::instance;
  const std::vector<Sound> table = Table();
  ASSERT_EQ(sm.sounds.size(), table.size());
  EXPECT_EQ(sm.GetNode().GetComponents<engine::AudioSource>().size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const engine::AudioSource* s = sm.sounds[i].source.Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetNode().Id(), sm.GetNode().Id());
    // Clips are compared by name because every call of Table() makes new clip objects.
    EXPECT_EQ(s->Clip()->Name(), table[i].clip->Name());
    EXPECT_FLOAT_EQ(s->Volume(), table[i].volume);
    EXPECT_FLOAT_EQ(s->Pitch(), table[i].pitch);
    EXPECT_EQ(s->Loop(), table[i].loop);
    EXPECT_EQ(s->PlayOnAwake(), table[i].playOnAwake);
    // One row has play-on-awake set. Its source must carry the flag and still not start by itself.
    EXPECT_FALSE(s->IsPlaying());
  }
  // Gives a late start a few frames in which to show up in the device's history.
  g.Frames(3);
  EXPECT_TRUE(Device(g).History().empty());
}

class SoundOffAtStart : public testing::TestWithParam<int32_t> {};

TEST_P(SoundOffAtStart, EverySourceIsBuiltSilent) {
  GameWorld g(
      GameWorldOptions().WithStore(SavedData({{"sound", GetParam()}})).WithScene(SoundScene()));
  for (const Sound& row : SoundManager::instance->sounds) EXPECT_EQ(row.source->Volume(), 0.0f);
}

// 0 is what the toggle saves for off; 2 and -1 check that other numbers count as off too.
INSTANTIATE_TEST_SUITE_P(StoredValues, SoundOffAtStart, testing::Values(0, 2, -1),
                         [](const auto& info) {
                           // Test names may not contain a minus sign, so -1 becomes "Minus1".
                           return info.param < 0 ? "Minus" + std::to_string(-info.param)
                                                 : std::to_string(info.param);
                         });

TEST(SoundTable, PlayTakesTheFirstRowOfThatNameAndIgnoresUnknownNames) {
  GameWorld g(GameWorldOptions().WithScene(SoundScene()));
  SoundManager& sm = *SoundManager::instance;
  sm.Play("click");
  sm.Play("Click");  // names are case-sensitive
  sm.Play("nothing");
  g.Frame();
  // A list with a single entry shows both that the first "click" row was chosen and that the two
  // unknown names played nothing.
  EXPECT_EQ(Device(g).PlayedClips(), std::vector<std::string>{"click-a"});
  EXPECT_FALSE(sm.sounds[2].source->IsPlaying());
}

TEST(SoundTable, AMutedLoopKeepsPlayingAndIsHeardAgainWhenRestored) {
  GameWorld g(GameWorldOptions().WithScene(SoundScene()));
  SoundManager& sm = *SoundManager::instance;
  sm.Play("music");
  g.RunFor(1);
  // True means mute here and false means restore.
  sm.AllSound(true);
  g.RunFor(1);
  engine::AudioSource& music = *sm.sounds[1].source;
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(music.Volume(), 0.0f);
  // The device's voice is checked besides the source, since the source could report zero while the
  // voice was still heard or had been stopped.
  const auto* voice = Device(g).FindVoice(music.Voice());
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->playing);
  EXPECT_EQ(voice->settings.gain, 0.0f);
  sm.AllSound(false);
  // The frame comes before the gain is read, so that the restored volume can reach the voice.
  g.Frame();
  EXPECT_FLOAT_EQ(music.Volume(), 0.3f);
  EXPECT_FLOAT_EQ(Device(g).FindVoice(music.Voice())->settings.gain, 0.3f);
  EXPECT_EQ(Device(g).PlayedClips().size(), 1u);  // never restarted
}

TEST(SoundTable, SourcesAreBuiltOnceAndSurviveRestarts) {
  GameWorld g(GameWorldOptions().WithScene(SoundScene()));
  SoundManager* sm = SoundManager::instance.Get();
  sm->Play("music");
  g.Frame();
  // Two reloads show growth that repeats: a manager that built its sources on each load would hold
  // 12 of them instead of 4.
  for (int i = 0; i < 2; ++i) {
    g.World().LoadScene(0);
    g.Frames(2);
  }
  ASSERT_EQ(SoundManager::instance.Get(), sm);
  EXPECT_EQ(sm->GetNode().GetComponents<engine::AudioSource>().size(), Table().size());
  EXPECT_TRUE(sm->sounds[1].source->IsPlaying());
  // One entry in the play record means that the music ran on through both reloads and was not
  // started again.
  EXPECT_EQ(Device(g).PlayedClips().size(), 1u);
}

}  // namespace
