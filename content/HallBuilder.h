// HallBuilder: the nursery's play area as the whole game will use it: the
// floor and walls with the entrance, the pavement outside, the stations'
// bodies and pads (checkout; the machines and the bin come from SuppliesBuilder,
// the seats from NurseryBuilder, the cafeteria and the playgrounds from
// FamiliesBuilder, the building sites from EconomyBuilder, the upgrade board
// from UpgradeBuilder) and the reference points
// that mothers, kids and banknotes go to. Behaviour is attached to these
// nodes by the parts of the game that own it.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace content {

struct HallRefs {
  engine::Handle<engine::Node> motherMainSpawnPoint;
  engine::Handle<engine::Node> motherSpawnPoint;
  engine::Handle<engine::Node> checkOutPoint;
  engine::Handle<engine::RectTransform> worldCanvas;
};

class HallBuilder {
 public:
  static HallRefs Build(engine::World& w);

 private:
  static void FloorAndWalls(engine::World& w, engine::Node& hall);
  static void Outside(engine::World& w, engine::Node& hall, HallRefs& refs);
  static void Checkout(engine::World& w, engine::Node& hall, HallRefs& refs);
};

}  // namespace content
