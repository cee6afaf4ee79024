// Autopilot: a simple player for the headless simulator. It looks at the
// scene as a person looks at the screen (where the pads are, which babies
// show needs, what lies on the floor, what the wallet says) and answers with
// what a thumb would do: a joystick direction, or letting go to stand still,
// and now and then a tap on the upgrade panel. It never changes the game's
// state itself. Its policy is a short list of wishes in order; the first one
// that applies is followed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace engine {
class World;
}
class BabySeat;
class BuildingSite;
class CookieMachine;
class MilkMachine;
class UpgradeBoard;
class WasteBin;

namespace sim {

class Autopilot {
 public:
  explicit Autopilot(engine::World& world) : world_(world) {}

  struct Move {
    std::optional<engine::Vec2>
        steer;  // joystick direction (x = world +X, y = world +Z); none: stand
    engine::Handle<engine::Node> tap;  // a UI node to tap this frame, if any
  };
  // One decision, made after each frame.
  Move Decide();
  // What it is after, for the report and for debugging a stuck run.
  const std::string& Goal() const { return goal_; }

 private:
  struct Target {
    std::string goal;
    engine::Vec3 where{0};
    bool stand = true;  // stay on the pad once there (false: walk through)
  };
  std::optional<Target> Choose();
  Move SteerTo(const Target& t);

  engine::World& world_;
  struct Stations {
    std::vector<engine::Handle<BuildingSite>> sites;
    std::vector<engine::Handle<BabySeat>> seats;
    std::vector<engine::Handle<UpgradeBoard>> boards;
    std::vector<engine::Handle<WasteBin>> bins;
    std::vector<engine::Handle<MilkMachine>> milk;
    std::vector<engine::Handle<CookieMachine>> cookie;
  } stations_;
  double scannedAt_ = -1;
  std::vector<engine::Vec3> avoid_;  // pads to walk around this frame
  std::string goal_ = "idle";
  // Unsticking: when steering makes no headway for a while, walk sideways a bit.
  engine::Vec3 lastPos_{0};
  double lastProgressAt_ = 0;
  double sidestepUntil_ = -1;
  float sidestepSign_ = 1;
  double lastTapAt_ = -10;
  double standingSince_ = -1;               // on the upgrade board since, or -1
  bool delivering_ = false;                 // handing the stack out, until it holds nothing wanted
  std::map<uint64_t, double> seatedSince_;  // by seat node: when its baby was first seen
};

}  // namespace sim
