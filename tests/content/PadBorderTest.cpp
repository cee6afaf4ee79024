// The floor pads act where they are drawn: walking onto a pad from outside,
// the pad hears her when her feet cross its drawn border, not while only her
// skirt's edge is over it; walking off, it lets her go when her feet leave it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/StateHash.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Walking.h"

using engine::Vec2;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

// Her step at full speed is 0.1 a physics step: the pad hears her within a
// step and a half of the border.
constexpr float kTolerance = 0.15f;

struct PadCase {
  const char* name;
  const char* station;  // the node whose "Pad" child is drawn
  const char* volume;   // the node the trigger log names
  Vec2 from;            // the side she comes from (world x, z), a unit axis
};

void PrintTo(const PadCase& c, std::ostream* os) {
  *os << c.name;
}

const PadCase kPads[] = {
    {"MilkFromFront", "MilkMachine", "MilkMachine", {0, -1}},
    {"MilkFromLeft", "MilkMachine", "MilkMachine", {-1, 0}},
    {"CookieFromRight", "CookieMachine", "CookieMachine", {1, 0}},
    {"BinFromFront", "WasteBin", "WasteBin", {0, -1}},
    {"BinFromLeft", "WasteBin", "WasteBin", {-1, 0}},
    {"UpgradeBoardFromRight", "UpgradeBoard", "Pad", {1, 0}},
    {"UpgradeBoardFromFront", "UpgradeBoard", "Pad", {0, -1}},
    {"SeatFromFront", "Seat-2", "Seat-2", {0, -1}},
    {"SeatFromLeft", "Seat-2", "Seat-2", {-1, 0}},
    {"SiteFromFront", "site-seats-b", "site-seats-b", {0, -1}},
    {"SiteFromBehind", "site-seats-b", "site-seats-b", {0, 1}},
    {"PlaygroundUpgradeFromFront", "upgrade-playground-a", "upgrade-playground-a", {0, -1}},
    {"PlaygroundUpgradeFromRight", "upgrade-playground-a", "upgrade-playground-a", {1, 0}},
};

class PadBorder : public testing::TestWithParam<PadCase> {};

// The drawn pad's half size along `axis` (x or z) and its centre.
void DrawnPad(engine::Node& pad, Vec3& centre, Vec2& half) {
  auto* r = pad.GetComponent<engine::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->GetMesh(), nullptr);
  const Vec3 size = (r->GetMesh()->BoundsMax() - r->GetMesh()->BoundsMin()) * pad.LossyScale();
  centre = pad.Position();
  half = Vec2(size.x, size.z) / 2.0f;
}

// How far she is inside the drawn border she came over (negative: outside).
float Inside(const Vec3& at, const Vec3& centre, Vec2 half, Vec2 from) {
  return from.x != 0 ? half.x - std::abs(at.x - centre.x) : half.y - std::abs(at.z - centre.z);
}

TEST_P(PadBorder, ActsWhereHerFeetCrossTheDrawnBorderEnteringAndLeaving) {
  const PadCase& c = GetParam();
  // Playground A built, so its upgrade pad is out; the start screen passed.
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"site-playground-a", 1}})));
  g.Steer({0, 1});
  g.Frames(3);
  g.Release();
  g.Frames(30);
  engine::Node* station = g.Find(c.station);
  ASSERT_NE(station, nullptr);
  engine::Node* pad = station->FindChild("Pad");
  ASSERT_NE(pad, nullptr);
  Vec3 centre;
  Vec2 half;
  DrawnPad(*pad, centre, half);
  ASSERT_FALSE(HasFatalFailure());

  const float reach = c.from.x != 0 ? half.x : half.y;
  const Vec3 out{c.from.x, 0, c.from.y};
  g.PutCharacter(centre + out * (reach + 1.2f));
  g.Frames(3);
  content::StateHash heard(g.World());
  const std::string enter = " enter " + std::string(c.volume),
                    leave = " leave " + std::string(c.volume);
  auto heardNow = [&](const std::string& what, size_t& seen) {
    for (; seen < heard.Log().size(); ++seen)
      if (heard.Log()[seen].ends_with(what)) return true;
    return false;
  };
  PlayerManager* p = g.Player();
  size_t seen = 0;
  // In, straight at the centre.
  bool in = false;
  for (int i = 0; i < 90 && !in; ++i) {
    g.Steer(-c.from);
    g.Frame();
    in = heardNow(enter, seen);
  }
  ASSERT_TRUE(in) << "the pad never heard her come";
  EXPECT_NEAR(Inside(p->GetNode().Position(), centre, half, c.from), 0, kTolerance)
      << "entered at " << p->GetNode().Position().x << ", " << p->GetNode().Position().z;
  ASSERT_TRUE(nursery_test::WalkTo(g, centre));
  // Out again the way she came.
  bool out_ = false;
  for (int i = 0; i < 90 && !out_; ++i) {
    g.Steer(c.from);
    g.Frame();
    out_ = heardNow(leave, seen);
  }
  ASSERT_TRUE(out_) << "the pad never heard her go";
  EXPECT_NEAR(Inside(p->GetNode().Position(), centre, half, c.from), 0, kTolerance)
      << "left at " << p->GetNode().Position().x << ", " << p->GetNode().Position().z;
  g.Release();
}

INSTANTIATE_TEST_SUITE_P(EveryPad, PadBorder, testing::ValuesIn(kPads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
