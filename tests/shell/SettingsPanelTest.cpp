// The settings pop-out on the real screen canvas: the gear folds and unfolds
// the toggles, each toggle flips, saves and shows its setting and takes
// effect at once, and the settings survive a restart and the next run.
#include <gtest/gtest.h>

#include <string>

#include "platform/haptics/RecordingVibratorBackend.h"
#include "platform/haptics/VibratorBridge.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerManager.h"
#include "shell/DataManager.h"
#include "shell/GameManager.h"
#include "shell/SettingsPanel.h"
#include "shell/SoundManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::NeedSound;
using nursery_test::SavedData;

namespace {

// Presses the gear and the two toggles in the real scene and follows each press through to what it
// changes: the panel's layout and icons, the data manager's flags, the store, and the sound
// sources or vibration pulses. The toggles have to be unfolded before they take a press, so the
// toggle tests open the panel and wait 0.4 s first. The Pop fixture remembers where the scene
// placed the toggles, which is where unfolding must bring them back. The later tests build their
// own worlds, most of them to start from chosen saved data or to reopen it.
SettingsPanel& Settings(GameWorld& g) {
  return NeedOn<SettingsPanel>(g, "Settings");
}
engine::Node& Node(GameWorld& g, const char* name) {
  return NeedNode(g, name);
}
engine::Vec2 Anchored(GameWorld& g, const char* name) {
  return Node(g, name).GetComponent<engine::RectTransform>()->AnchoredPosition();
}
float Scale(GameWorld& g, const char* name) {
  return Node(g, name).LocalScale().x;
}
// The picture a toggle shows, by its on/off pair.
const char* Shows(const engine::Image& icon, const SettingsSprite& sprites) {
  if (icon.sprite == sprites.on) return "on";
  if (icon.sprite == sprites.off) return "off";
  return "other";
}
// Off asks for a volume of exactly 0 on each source; on asks for the row's own volume, so bringing
// all of them back at one common level would fail too. The scan ends at the first mismatch, and an
// empty table counts as true.
bool EverySourceAudible(bool audible) {
  for (const Sound& row : SoundManager::instance->sounds)
    if (row.source->Volume() != (audible ? row.volume : 0.0f)) return false;
  return true;
}

class Pop : public testing::Test {
 protected:
  GameWorld g;
  engine::Vec2 soundAt{0}, vibrationAt{0};
  void SetUp() override {
    // Where the scene puts the toggles, before the panel folds them.
    soundAt = Anchored(g, "SoundButton");
    vibrationAt = Anchored(g, "VibrationButton");
    g.Frames(2);
  }
  void PressGear() { g.ClickNow(Node(g, "SettingsButton")); }
};

TEST_F(Pop, StartsFoldedIntoTheGearAndTransparent) {
  EXPECT_FALSE(Settings(g).IsOpen());
  for (const char* t : {"SoundButton", "VibrationButton"}) {
    EXPECT_EQ(Scale(g, t), 0) << t;
    EXPECT_EQ(Anchored(g, t), Anchored(g, "SettingsButton")) << t;
  }
  EXPECT_EQ(Settings(g).soundImg->color.w, 0);
  EXPECT_EQ(Settings(g).vibrationImg->color.w, 0);
  // Converting the colour to Vec3 drops the alpha, so this compares the tint of the two icons
  // apart from their fading.
  EXPECT_EQ(engine::Vec3(Settings(g).vibrationImg->color),
            engine::Vec3(Settings(g).soundImg->color));
}

TEST_F(Pop, TheGearAlternatesUnfoldingAndFolding) {
  engine::Node& gearIcon = Settings(g).settingsIcon->GetNode();
  PressGear();
  EXPECT_TRUE(Settings(g).IsOpen());
  g.RunFor(0.1);
  // A whole turn, not the shortest way to the same angle (which is no turn).
  EXPECT_GT(std::abs(glm::angle(gearIcon.LocalRotation())), glm::radians(30.0f));
  // With the 0.1 s above this makes 0.35 s, by which time the unfolding must have ended exactly at
  // the scene's own layout.
  g.RunFor(0.25);
  EXPECT_NEAR(glm::length(Anchored(g, "SoundButton") - soundAt), 0, 1e-3f);
  EXPECT_NEAR(glm::length(Anchored(g, "VibrationButton") - vibrationAt), 0, 1e-3f);
  EXPECT_FLOAT_EQ(Scale(g, "SoundButton"), 1);
  EXPECT_FLOAT_EQ(Scale(g, "VibrationButton"), 1);
  EXPECT_FLOAT_EQ(Settings(g).soundImg->color.w, 1);
  EXPECT_FLOAT_EQ(Settings(g).vibrationImg->color.w, 1);

  PressGear();
  EXPECT_FALSE(Settings(g).IsOpen());
  g.RunFor(0.1);
  // Folding turns the gear as well, so the angle is again caught in mid-turn; once the turn is
  // complete it could not be told from no turn.
  EXPECT_GT(std::abs(glm::angle(gearIcon.LocalRotation())), glm::radians(30.0f));
  g.RunFor(0.25);
  for (const char* t : {"SoundButton", "VibrationButton"}) {
    const float h = Node(g, t).GetComponent<engine::RectTransform>()->Size().y;
    // A fold ends at x 0 and y minus half the toggle's own height, so a toggle 100 high would end
    // at (0, -50).
    EXPECT_NEAR(glm::length(Anchored(g, t) - engine::Vec2(0, -0.5f * h)), 0, 1e-3f) << t;
    EXPECT_NEAR(Scale(g, t), 0, 1e-6f) << t;
  }
  EXPECT_NEAR(Settings(g).soundImg->color.w, 0, 1e-6f);
}

TEST_F(Pop, APressMidWayTurnsBackAndTheLatestWins) {
  PressGear();
  g.RunFor(0.1);
  PressGear();  // fold while unfolding
  // Counted from the second press, this is time enough for a whole fold, so anything left of the
  // unfolding would show as a scale above 0.
  g.RunFor(0.4);
  EXPECT_NEAR(Scale(g, "SoundButton"), 0, 1e-6f);
  PressGear();
  g.RunFor(0.05);
  PressGear();
  g.RunFor(0.05);
  PressGear();  // the third press unfolds
  // Three presses from folded give open, folded, open. The first two were cut off after 0.05 s
  // each, and neither may still be pulling at the toggles when the last one finishes.
  g.RunFor(0.4);
  EXPECT_TRUE(Settings(g).IsOpen());
  EXPECT_FLOAT_EQ(Scale(g, "SoundButton"), 1);
  EXPECT_NEAR(glm::length(Anchored(g, "VibrationButton") - vibrationAt), 0, 1e-3f);
}

TEST_F(Pop, TheSoundToggleSavesShowsAndSilencesEverySourceAtOnce) {
  PressGear();
  g.RunFor(0.4);
  SettingsPanel& s = Settings(g);
  // Read after the panel is open, so the counts below show that each toggle press costs exactly
  // one save.
  const int saves = g.Saves();
  g.ClickNow(Node(g, "SoundButton"));
  EXPECT_FALSE(DataManager::instance->sound);
  EXPECT_EQ(g.StoreData()->at("sound"), 0);
  EXPECT_EQ(g.Saves(), saves + 1);
  EXPECT_STREQ(Shows(*s.soundImg, s.soundSprites), "off");
  EXPECT_TRUE(EverySourceAudible(false));
  // Sound is switched off through the volume and the source keeps playing, which is why switching
  // it on needs no new start of the tune.
  EXPECT_TRUE(NeedSound("music").source->IsPlaying());  // on, silently
  // The vibration setting is left alone.
  EXPECT_TRUE(DataManager::instance->vibration);
  EXPECT_STREQ(Shows(*s.vibrationImg, s.vibrationSprites), "on");

  g.ClickNow(Node(g, "SoundButton"));
  EXPECT_TRUE(DataManager::instance->sound);
  EXPECT_EQ(g.StoreData()->at("sound"), 1);
  EXPECT_EQ(g.Saves(), saves + 2);
  EXPECT_STREQ(Shows(*s.soundImg, s.soundSprites), "on");
  EXPECT_TRUE(EverySourceAudible(true));
}

TEST(SettingsToggle, SoundStoredAsTwoShowsOffAndTheFirstPressWritesOne) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"sound", 2}})));
  g.Frames(2);
  SettingsPanel& s = Settings(g);
  EXPECT_STREQ(Shows(*s.soundImg, s.soundSprites), "off");
  g.ClickNow(Node(g, "SettingsButton"));
  g.RunFor(0.4);
  g.ClickNow(Node(g, "SoundButton"));
  // Any stored value but 1 reads as off, so the press turns the sound on and stores a plain 1,
  // replacing the 2.
  EXPECT_EQ(g.StoreData()->at("sound"), 1);
  EXPECT_TRUE(DataManager::instance->sound);
  EXPECT_STREQ(Shows(*s.soundImg, s.soundSprites), "on");
  EXPECT_TRUE(EverySourceAudible(true));
}

// Paying into a building site sends a banknote every 0.1 s, each with a
// light pulse when vibration is on: the toggle skips and restores them.
TEST(SettingsToggle, VibrationOffSkipsEveryPulseAndOnFiresThemAgain) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 100}})));
  g.Frames(2);
  engine::RecordingVibratorBackend& pulses = *g.World().GetVibrator().Recorder();
  g.ClickNow(Node(g, "SettingsButton"));
  g.RunFor(0.4);
  g.ClickNow(Node(g, "VibrationButton"));
  SettingsPanel& s = Settings(g);
  EXPECT_FALSE(DataManager::instance->vibration);
  EXPECT_EQ(g.StoreData()->at("vibration"), 0);
  EXPECT_STREQ(Shows(*s.vibrationImg, s.vibrationSprites), "off");

  // Forgets whatever was recorded up to now, so the check below covers the payment alone.
  pulses.Clear();
  const int32_t before = g.Player()->money;
  g.PutCharacter({-6, 0, 15});  // the first building site
  g.RunFor(0.35);
  // Without this the empty pulse list would prove nothing, since no banknote means no pulse in any
  // case.
  ASSERT_LT(g.Player()->money, before);  // banknotes went
  EXPECT_TRUE(pulses.Pulses().empty());

  g.ClickNow(Node(g, "VibrationButton"));
  EXPECT_EQ(g.StoreData()->at("vibration"), 1);
  EXPECT_STREQ(Shows(*s.vibrationImg, s.vibrationSprites), "on");
  // The character still stands on the site, so paying goes on and the pulses return without
  // another move.
  g.RunFor(0.35);
  EXPECT_FALSE(pulses.Pulses().empty());
}

TEST(SettingsToggle, TheSettingsSurviveARestartAndTheNextRun) {
  GameWorld g;
  g.Frames(2);
  g.ClickNow(Node(g, "SettingsButton"));
  g.RunFor(0.4);
  g.ClickNow(Node(g, "SoundButton"));
  g.ClickNow(Node(g, "VibrationButton"));
  // A reload within the same run: the panel is built anew and must take both settings from what
  // the presses left behind.
  GameManager::instance->RestartScene();
  g.Frames(2);
  {
    SettingsPanel& s = Settings(g);
    EXPECT_FALSE(s.IsOpen());  // rebuilt folded
    EXPECT_STREQ(Shows(*s.soundImg, s.soundSprites), "off");
    EXPECT_STREQ(Shows(*s.vibrationImg, s.vibrationSprites), "off");
    EXPECT_TRUE(EverySourceAudible(false));
  }
  // The next run is a second world opened on the first one's stored data. No toggle is pressed in
  // it, so what it shows comes from its start.
  GameWorld next(GameWorldOptions().WithStore(g.StoreData()));
  next.Frames(2);
  SettingsPanel& s = Settings(next);
  EXPECT_FALSE(DataManager::instance->sound);
  EXPECT_FALSE(DataManager::instance->vibration);
  EXPECT_STREQ(Shows(*s.soundImg, s.soundSprites), "off");
  EXPECT_STREQ(Shows(*s.vibrationImg, s.vibrationSprites), "off");
  EXPECT_TRUE(EverySourceAudible(false));
}

TEST(SettingsToggle, FoldedTogglesTakeNoPress) {
  GameWorld g;
  g.Frames(2);
  g.ClickNow(Node(g, "SoundButton"));
  EXPECT_TRUE(DataManager::instance->sound);
  // With nothing stored the sound starts on. A press that got through would have turned it off and
  // written the key, so the missing key shows that nothing was saved.
  EXPECT_EQ(g.StoreData()->count("sound"), 0u);
}

}  // namespace
