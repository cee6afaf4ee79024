// NurseryScene: the game's one scene, as code. Register() adds it to a World
// as build index 0; every load builds the managers (the data manager first,
// since the game and sound managers read it when created), the hall, the
// nanny, the follow camera and light, and the screen canvas, then wires the
// player controller to the hall's reference points.
#pragma once

#include "platform/core/World.h"

namespace content {

class NurseryScene {
 public:
  static constexpr const char* kName = "nursery";
  // Adds the scene; returns its build index (0 in a fresh World).
  static int Register(engine::World& w);
  static void Build(engine::World& w);
};

}  // namespace content
