// A golden replay of the real nursery: a fixed script of finger drags for a
// pinned number of frames, then a hash of every node's pose and of every
// trigger notification the nanny received, compared with a stored value. Any
// change to what the game does frame by frame changes the hash; when a change
// is meant, update kGolden in the same commit and say why there.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;

namespace {

// Folds bytes into a 64-bit FNV-1a hash.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
  // Positions to a tenth of a millimetre: the build types may round the last
  // bit differently, a real change moves things far more.
  void Number(float v) {
    const int64_t q = std::llround(double(v) * 1e4);
    Bytes(&q, sizeof q);
  }
};

// What the nanny's node hears, in order, with the frame it heard it in.
class TriggerLog : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  int64_t* frame = nullptr;

 protected:
  void OnTriggerEnter(engine::Node& other) override {
    log->push_back(std::to_string(*frame) + " enter " + other.Name());
  }
  void OnTriggerExit(engine::Node& other) override {
    log->push_back(std::to_string(*frame) + " leave " + other.Name());
  }
};

void HashTree(const engine::Node& n, Fnv& f) {
  f.Text(n.Name());
  const unsigned char active = n.ActiveSelf();
  f.Bytes(&active, 1);
  const engine::Vec3 p = n.Position();
  const engine::Quat q = n.Rotation();
  const engine::Vec3 s = n.LocalScale();
  for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) f.Number(v);
  for (const engine::Node* c : n.Children()) HashTree(*c, f);
}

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

TEST(GoldenReplay, TheScriptedFirstMinutePlaysTheSameFrameByFrame) {
  GameWorld g(GameWorldOptions{}.WithSeed(424242));
  g.Frame();
  ASSERT_NE(g.Player(), nullptr);
  std::vector<std::string> log;
  int64_t frame = 0;
  TriggerLog& listener = g.Player()->GetNode().AddComponent<TriggerLog>();
  listener.log = &log;
  listener.frame = &frame;

  for (const Leg& leg : kScript) {
    const int frames = int(std::lround(leg.seconds * 60));
    for (int i = 0; i < frames; ++i, ++frame) {
      if (leg.direction == engine::Vec2(0))
        g.Release();
      else
        g.Steer(leg.direction);
      g.Frame();
    }
  }
  EXPECT_EQ(frame, 1356);

  Fnv f;
  for (const engine::Node* root : g.World().Roots()) HashTree(*root, f);
  for (const std::string& line : log) f.Text(line);
  // Last set when the machines' lids got their vent slats (four more nodes
  // each, the lid a hair higher); the nanny's walk, the trigger log and every
  // other node's pose were unchanged.
  const uint64_t golden = 0x88187b743dfd7905ull;
  EXPECT_FALSE(log.empty()) << "the script walks over pads";
  EXPECT_EQ(f.h, golden) << "the replay changed; if that is meant, update the value (0x" << std::hex
                         << f.h << ") and say why in the commit\n"
                         << [&] {
                              std::string s;
                              for (const std::string& l : log) s += l + "\n";
                              return s;
                            }();
}

}  // namespace
