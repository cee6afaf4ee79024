// Shared pieces of the families tests: a real scene whose playground A is
// built (as a player who paid for it earlier would find it), and looks at its
// mothers, kids and the cafeteria.
#pragma once

#include <string>
#include <vector>

#include "economy/BuildingSite.h"
#include "economy/Money.h"
#include "families/Kid.h"
#include "families/Mother.h"
#include "families/Playground.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

namespace families_test {

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::Need;
using nursery_test::NeedChild;
using nursery_test::NeedNode;
using nursery_test::NeedOn;
using nursery_test::SavedData;

// Saved contents of a run where playground A was built, at `level` (none: never upgraded).
inline engine::MemoryStoreBackend::Data BuiltPlaygroundA(const int32_t* level = nullptr) {
  engine::MemoryStoreBackend::Data d;
  d["site-playground-a"] = 1;
  if (level) d["playground-a"] = *level;
  return d;
}

inline GameWorldOptions WithPlaygroundA(uint64_t seed = 12345, const int32_t* level = nullptr) {
  return GameWorldOptions().WithSeed(seed).WithStore(SavedData(BuiltPlaygroundA(level)));
}

inline Playground& PlaygroundA(GameWorld& g) {
  return NeedOn<Playground>(g, "PlaygroundA");
}

inline int SpawnedPairs(const Playground& pg) {
  int n = 0;
  for (const auto& m : pg.mothers) n += m ? 1 : 0;
  return n;
}

// Mothers of the playground that exist in the scene, whether or not a slot
// still names them: a slot spawned twice leaves a mother the slots forget.
inline int LiveMothers(GameWorld& g, const Playground& pg) {
  int n = 0;
  for (engine::Node* root : g.World().Roots())
    for (Mother* m : root->GetComponentsInChildren<Mother>(true)) n += m->playground.Get() == &pg;
  return n;
}

// Kids that exist in the scene (only playgrounds spawn kids).
inline int LiveKids(GameWorld& g) {
  int n = 0;
  for (engine::Node* root : g.World().Roots())
    n += static_cast<int>(root->GetComponentsInChildren<Kid>(true).size());
  return n;
}

inline Kid* KidOf(const Playground& pg, int slot) {
  Mother* m = pg.mothers[slot].Get();
  return m ? m->kid.Get() : nullptr;
}

inline engine::Node& Cafeteria(GameWorld& g) {
  return *g.Player()->cafeteria;
}

inline engine::Node& SeatAnchor(GameWorld& g, int seat) {
  return *Cafeteria(g).Child(0)->Child(seat)->Child(0);
}

// Index of the seat whose anchor holds the kid, or -1.
inline int SeatOf(GameWorld& g, const Kid& kid) {
  engine::Node* seats = Cafeteria(g).Child(0);
  for (size_t i = 0; i < seats->ChildCount(); ++i)
    if (kid.GetNode().Parent() == seats->Child(i)->Child(0)) return static_cast<int>(i);
  return -1;
}

// Every live banknote of the scene.
inline std::vector<Money*> Banknotes(GameWorld& g) {
  std::vector<Money*> out;
  for (engine::Node* root : g.World().Roots())
    for (Money* m : root->GetComponentsInChildren<Money>()) out.push_back(m);
  return out;
}

inline engine::Vec3 Flat(const engine::Vec3& v) {
  return {v.x, 0, v.z};
}

}  // namespace families_test
