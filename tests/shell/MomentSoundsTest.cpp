// The moments of play are heard through the sound table: one short play on the
// real scene goes through every moment (collect, feed, happy, coin, angry, bin,
// build, buy) on the recording audio device, once with sound on and once off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/SoundTable.h"
#include "families/Mother.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Loudness.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "player/PlayerManager.h"
#include "shell/SoundManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Walking.h"

using engine::Node;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::kOffPads;
using nursery_test::NeedChild;
using nursery_test::PadOf;
using nursery_test::SavedData;
using nursery_test::WalkTo;
using VrellTemplate::Sound;

namespace {

const std::vector<std::string> kMoments = {"collect", "feed", "happy", "coin",
                                           "angry",   "bin",  "build", "buy"};

// Plays of `clip` recorded since `from` (an index into the history).
size_t PlaysOf(GameWorld& g, const std::string& clip, size_t from = 0) {
  const auto& h = g.World().GetAudio().Recorder()->History();
  return static_cast<size_t>(std::count_if(h.begin() + static_cast<long>(from), h.end(),
                                           [&](const auto& p) { return p.clip == clip; }));
}

bool EmojisShown(BabySeat& seat) {
  for (Node* slot : seat.mother->emojiSlots->Children())
    if (slot->ChildCount() != 0) return true;
  return false;
}

class MomentSounds : public testing::TestWithParam<bool> {};

TEST_P(MomentSounds, EachMomentPlaysItsSoundAudibleOnlyWithTheSettingOn) {
  const bool soundOn = GetParam();
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 40}, {"sound", soundOn}})));
  g.Frames(2);
  PlayerManager& pm = *g.Player();
  BabySeat& seat = NeedOn<BabySeat>(g, "Seat-2");
  const auto& history = g.World().GetAudio().Recorder()->History();

  // Collect: one play per item joining the stack.
  ASSERT_TRUE(WalkTo(g, PadOf(g, "MilkMachine")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.collectedMilks.size() >= 3; }, 30));
  ASSERT_TRUE(WalkTo(g, PadOf(g, "CookieMachine")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.collectedCookies.size() >= 3; }, 30));
  ASSERT_TRUE(WalkTo(g, kOffPads));
  EXPECT_EQ(PlaysOf(g, "collect"), static_cast<size_t>(pm.stackedAmount));
  EXPECT_EQ(PlaysOf(g, "feed"), 0u);

  // Feed: heard when the item reaches the baby, not when it leaves the stack.
  ASSERT_TRUE(g.RunUntil([&] { return bool(seat.baby); }, 40));
  const Vec3 pad = NeedChild(seat.GetNode(), "Pad").Position();
  const int32_t carried = pm.stackedAmount;
  size_t mark = history.size();
  ASSERT_TRUE(WalkTo(g, pad, 0.3f));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount < carried; }, 2));
  EXPECT_EQ(PlaysOf(g, "feed", mark), 0u);
  g.RunFor(0.4);
  EXPECT_GE(PlaysOf(g, "feed", mark), 1u);
  ASSERT_TRUE(g.RunUntil(
      [&] { return seat.fedCookie == seat.requiredCookie && seat.fedMilk == seat.requiredMilk; },
      3));
  ASSERT_TRUE(WalkTo(g, kOffPads));

  // Happy: the fully fed visit pays with a smile.
  mark = history.size();
  ASSERT_TRUE(g.RunUntil([&] { return EmojisShown(seat); }, 40));
  EXPECT_EQ(PlaysOf(g, "happy", mark), 1u);
  EXPECT_EQ(PlaysOf(g, "angry", mark), 0u);

  // Coin: as banknotes reach the wallet.
  g.RunFor(1);
  const int32_t before = pm.money;
  mark = history.size();
  Node& floor = *pm.paymentPoint->Child(1);
  ASSERT_GT(floor.ChildCount(), 0u);
  for (Node* note : floor.Children()) {
    g.PutCharacter(note->Position());
    g.Frames(3);
  }
  ASSERT_TRUE(g.RunUntil([&] { return floor.ChildCount() == 0; }, 2));
  g.PutCharacter(kOffPads);
  g.RunFor(0.5);
  // Banknotes arriving in the same frame share one play of the row's source.
  EXPECT_GE(PlaysOf(g, "coin", mark), 1u);
  EXPECT_LE(PlaysOf(g, "coin", mark), static_cast<size_t>(pm.money - before));

  // Angry: the next visit goes unfed.
  ASSERT_TRUE(g.RunUntil([&] { return !EmojisShown(seat) && seat.requiredCookie > 0; }, 60));
  mark = history.size();
  ASSERT_TRUE(g.RunUntil([&] { return EmojisShown(seat); }, 60));
  EXPECT_EQ(PlaysOf(g, "angry", mark), 1u);
  EXPECT_EQ(PlaysOf(g, "happy", mark), 0u);

  // Bin: heard as the thrown item lands.
  ASSERT_TRUE(WalkTo(g, PadOf(g, "MilkMachine")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount >= 1; }, 5));
  ASSERT_TRUE(WalkTo(g, kOffPads));
  mark = history.size();
  ASSERT_TRUE(WalkTo(g, Vec3(9, 0, -0.8f)));
  ASSERT_TRUE(WalkTo(g, PadOf(g, "WasteBin")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == 0; }, 5));
  g.RunFor(0.5);
  EXPECT_GE(PlaysOf(g, "bin", mark), 1u);
  ASSERT_TRUE(WalkTo(g, Vec3(9, 0, -0.8f)));

  // Build: once, when the site completes.
  mark = history.size();
  g.PutCharacter(NeedNode(g, "site-seats-b").Position());
  ASSERT_TRUE(g.RunUntil([&] { return g.Find("site-seats-b") == nullptr; }, 5));
  EXPECT_EQ(PlaysOf(g, "build", mark), 1u);

  // Buy: one made purchase, then a refused one that stays silent.
  g.PutCharacter({-9, 0, 2});
  g.RunFor(0.6);
  ASSERT_GE(pm.money, PlayerManager::UpgradePrice(pm.stackAmountLevel));
  mark = history.size();
  Node& buy = NeedChild(NeedNode(g, "StackAmount"), "BuyButton");
  g.Click(buy);
  g.Frame();
  EXPECT_EQ(PlaysOf(g, "buy", mark), 1u);
  pm.money = 0;
  mark = history.size();
  g.Click(buy);
  g.Frames(2);
  EXPECT_EQ(history.size(), mark) << "a refused purchase is silent";

  for (const std::string& moment : kMoments) EXPECT_GE(PlaysOf(g, moment), 1u) << moment;
  // With the setting off every play, the tune's included, is at gain 0.
  for (const auto& p : history) {
    if (soundOn)
      EXPECT_GT(p.volume, 0.0f) << p.clip;
    else
      EXPECT_EQ(p.volume, 0.0f) << p.clip;
  }
}

INSTANTIATE_TEST_SUITE_P(Setting, MomentSounds, testing::Bool(),
                         [](const auto& info) { return info.param ? "SoundOn" : "SoundOff"; });

TEST(MomentSoundTable, EveryMomentHasAShortOneShotRow) {
  const std::vector<Sound> table = content::SoundTable::Build();
  for (const std::string& moment : kMoments) {
    auto s = std::find_if(table.begin(), table.end(),
                          [&](const Sound& row) { return row.name == moment; });
    ASSERT_NE(s, table.end()) << moment;
    EXPECT_FALSE(s->loop) << moment;
    EXPECT_FALSE(s->playOnAwake) << moment;
    // Short cues: they must not smear over each other in a busy moment.
    EXPECT_LE(s->clip->Length(), 0.5) << moment;
  }
}

// Every one-shot of the real scene's table, played through the sound manager,
// against the tune as the scene plays it: its loudest 50 ms (ear-weighted) is
// no louder than the tune's typical 50 ms, and not so soft it is lost under it.
TEST(MomentSoundTable, NoCueIsHeardLouderThanTheTune) {
  GameWorld g;
  g.Frames(2);
  VrellTemplate::SoundManager& sm = *VrellTemplate::SoundManager::instance;
  const auto& history = g.World().GetAudio().Recorder()->History();
  auto lastPlay = [&](const std::string& clip) {
    auto it = std::find_if(history.rbegin(), history.rend(),
                           [&](const auto& p) { return p.clip == clip; });
    return it == history.rend() ? nullptr : &*it;
  };
  const Sound* music = sm.Find("music");
  ASSERT_NE(music, nullptr);
  const auto* tunePlay = lastPlay(music->clip->Name());
  ASSERT_NE(tunePlay, nullptr) << "the scene starts its tune";
  const float tune =
      engine::Loudness::Typical(*music->clip, true, tunePlay->pitch) * tunePlay->volume;
  ASSERT_GT(tune, 0.0f);
  size_t cues = 0;
  for (const Sound& row : sm.sounds) {
    if (row.loop) continue;
    ++cues;
    sm.Play(row.name);
    g.Frame();
    const auto* play = lastPlay(row.clip->Name());
    ASSERT_NE(play, nullptr) << row.name;
    const float heard = engine::Loudness::Loudest(*row.clip, play->pitch) * play->volume;
    const float db = 20 * std::log10(heard / tune);
    EXPECT_LE(db, 0.0f) << row.name << " is " << db << " dB over the tune";
    EXPECT_GE(db, -6.0f) << row.name << " is lost " << -db << " dB under the tune";
  }
  EXPECT_GE(cues, kMoments.size() + 1) << "the moments and the button click";
}

}  // namespace
