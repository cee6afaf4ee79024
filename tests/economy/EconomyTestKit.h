// Small helpers for the economy tests on the real scene: throwing banknotes
// as a paying mother does, reading the payment area, and finding sites.
#pragma once

#include <string>
#include <vector>

#include "economy/BuildingSite.h"
#include "economy/Money.h"
#include "platform/core/World.h"
#include "platform/haptics/RecordingVibratorBackend.h"
#include "platform/haptics/VibratorBridge.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

namespace economy_test {

inline engine::Node& Spots(nursery_test::GameWorld& g) {
  return *g.Player()->paymentPoint->Child(0);
}
inline engine::Node& FloorOf(nursery_test::GameWorld& g) {
  return *g.Player()->paymentPoint->Child(1);
}

// Spawns a banknote where a paying mother standing at `from` would, and throws it.
inline Money* Throw(nursery_test::GameWorld& g, const engine::Vec3& from) {
  engine::Node* n = g.World().Instantiate("money", from + Money::kPayerOffset,
                                          engine::QuatFromEuler(Money::kSpawnEuler));
  Money* m = n ? n->GetComponent<Money>() : nullptr;
  if (m) m->ThrowMoneyToGround();
  return m;
}
inline engine::Vec3 Checkout(nursery_test::GameWorld& g) {
  return g.Player()->checkOutPoint->Position();
}

// The site under `key` (its node's name); a missing one fails the test by name.
inline BuildingSite* Site(nursery_test::GameWorld& g, const std::string& key) {
  return &nursery_test::NeedOn<BuildingSite>(g, key);
}

inline engine::RecordingVibratorBackend& Pulses(nursery_test::GameWorld& g) {
  return *g.World().GetVibrator().Recorder();
}

// Banknotes anywhere in the scene (on the floor, in the air, shrinking into the nanny).
inline std::vector<Money*> Banknotes(nursery_test::GameWorld& g) {
  std::vector<Money*> out;
  for (engine::Node* root : g.World().Roots())
    for (Money* m : root->GetComponentsInChildren<Money>()) out.push_back(m);
  return out;
}

}  // namespace economy_test
