// NurseryScene: the game's one scene, as code. Register() adds it to a World
// as build index 0; every load builds the managers (the data manager first,
// since the game and sound managers read it when created), the hall, the
// nanny, the follow camera and light, and the screen canvas, then wires the
// player controller to the hall's reference points.
#pragma once

#include "platform/core/Store.h"
#include "platform/core/World.h"

namespace content {

class NurseryScene {
 public:
  static constexpr const char* kName = "nursery";
  // Adds the scene; returns its build index (0 in a fresh World).
  static int Register(engine::World& w);
  static void Build(engine::World& w);
  // Writes into `store` the state of a nursery with everything built and
  // bought: every site, both playgrounds at their top level, both upgrades
  // at their last level. Read by the next scene load.
  static void SaveAllUnlocked(engine::Store& store);
};

}  // namespace content
