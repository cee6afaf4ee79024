// A golden replay of the real nursery: a fixed script of finger drags for a
// pinned number of frames, recorded through the game's input into a
// recording file, then replayed from that file on a world of its own. Both
// end on the state hash (every node's pose and every trigger notification
// the nanny received), compared with a stored value. Any change to what the
// game does frame by frame changes the hash; when a change is meant, update
// the value in the same commit and say why there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/NurseryReplay.h"
#include "content/StateHash.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/InputRecording.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;

namespace {

struct Leg {
  engine::Vec2 direction;  // canvas axes, +y = world +Z
  double seconds;
};

// Onto the milk machine's pad and the cookie machine's, then up to a middle
// seat's pad and back: the first loop of play, start to feeding.
const Leg kScript[] = {
    {{-0.894f, 0.447f}, 0.9},
    {{0, 0}, 4.0},  // milk
    {{1, 0}, 1.6},
    {{0, 0}, 4.0},  // cookies
    {{-1, 0}, 1.2},
    {{0.034f, 0.999f}, 2.9},  // round the oven, up to seat 2
    {{0, 0}, 6.0},
    {{0, -1}, 2.0},  // feed, walk back
};

// Last set when the wallet's box grew wider for a ten-digit figure: its
// figure's node stands further right; the play is as it was.
constexpr uint64_t kGolden = 0x5f5b0b1e8a489a0full;

std::string LogText(const std::vector<std::string>& log) {
  std::string s;
  for (const std::string& l : log) s += l + "\n";
  return s;
}

TEST(GoldenReplay, TheScriptedFirstMinutePlaysTheSameFrameByFrame) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("nursery-golden-replay-" + std::to_string(getpid()) + ".jsonl"))
                               .string();
  uint64_t live = 0;
  {
    std::unique_ptr<engine::InputRecorder> recorder;
    std::string why;
    GameWorld g(GameWorldOptions{}.WithSeed(424242).BeforeLoad(
        [&](engine::World& w) { recorder = engine::InputRecorder::Open(w, file, &why); }));
    ASSERT_TRUE(recorder) << why;
    g.Frame();
    ASSERT_NE(g.Player(), nullptr);
    content::StateHash hash(g.World());
    int64_t frame = 0;
    for (const Leg& leg : kScript) {
      const int frames = int(std::lround(leg.seconds * 60));
      for (int i = 0; i < frames; ++i, ++frame) {
        if (leg.direction == engine::Vec2(0))
          g.Release();
        else
          g.Steer(leg.direction);
        g.Frame();
        hash.Follow();
      }
    }
    EXPECT_EQ(frame, 1356);
    EXPECT_FALSE(hash.Log().empty()) << "the script walks over pads";
    live = hash.Value();
    EXPECT_EQ(live, kGolden) << "the play changed; if that is meant, update the value ("
                             << content::StateHash::Text(live) << ") and say why in the commit\n"
                             << LogText(hash.Log());
    recorder->Finish(content::StateHash::Text(live));
  }

  std::string why;
  const auto recording = engine::InputRecording::Load(file, &why);
  ASSERT_TRUE(recording) << why;
  EXPECT_TRUE(recording->Ended());
  EXPECT_EQ(recording->Frames().size(), 1357u) << "the first frame and the script";
  EXPECT_EQ(recording->RecordedHash(), content::StateHash::Text(live));
  EXPECT_EQ(recording->GetStart().seed, 424242u);
  const uint64_t replayed = content::NurseryReplay::Play(*recording);
  EXPECT_EQ(content::StateHash::Text(replayed), content::StateHash::Text(live))
      << "the file plays back to the state the recorded run ended in";
  std::filesystem::remove(file);
}

}  // namespace
