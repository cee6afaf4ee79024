// Playground: the component on each playground. Its level (1 to 4) is saved
// under `key`; each level shows one more equipment piece (children 0 to 3 of
// its node) and adds one slot with its own mother-and-kid pair and its own
// path of waypoints. Its upgrade site calls Upgrade when paid in full; the
// next upgrade then costs 20 more, and at level 4 the site goes away.
//
// A stored level outside 1..4 is read as the nearest of them (the stored value
// stays until an upgrade writes a new one), so a bad value can never reach
// past the four slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"

class BuildingSite;
class Mother;

class Playground : public engine::Component {
 public:
  static constexpr int32_t kMaxLevel = 4;
  static constexpr int32_t kPricePerLevel = 20;  // added to the upgrade site's price per level

  int32_t level = 1;
  std::string key;                             // saved-store key of the level
  engine::Handle<BuildingSite> upgradeSite;    // the site by the entrance
  engine::Handle<engine::Node> entrancePoint;  // where kids are let go and leave
  std::vector<engine::Handle<Mother>> mothers = std::vector<engine::Handle<Mother>>(kMaxLevel);
  std::vector<engine::Handle<engine::Node>> paths;  // slot i's waypoints are paths[i]'s children
  engine::Vec3 entranceEulerAngles{0};              // kept with the entrance; nothing reads it

  // Reads the level, prices the upgrade site and starts spawning.
  void LoadResources();
  // Spawns the pairs of the slots of the level it starts at, the first at
  // once, then 0.5 to 2 s apart; an upgrade meanwhile spawns its own.
  engine::Routine SpawnKids();
  // Spawns the mother and kid of slot `index` at the main spawn point and
  // sends them to the playground.
  void SpawnKid(int32_t index);
  // One level up: a new pair at once, the next piece grows in, the price rises.
  void Upgrade();

  // The path node of a slot, or null past the list.
  engine::Node* PathOf(int32_t index) const;

 protected:
  void OnCreate() override;

 private:
  void ShowPrice();
};
