// Walking the nanny in the fixture world as a player would: a real drag on
// the joystick toward a point, re-aimed every frame, released on arrival; and
// filling her stack at the machines that way.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"

namespace nursery_test {

// Steers toward `target` (world x, z) until within `within`, then lets go and
// runs until she has stopped. False if she did not get there in time.
inline bool WalkTo(GameWorld& g, engine::Vec3 target, float within = 0.12f, double timeout = 20) {
  const double until = g.Time() + timeout;
  PlayerManager* p = g.Player();
  if (!p) return false;
  for (;;) {
    const engine::Vec3 at = p->GetNode().Position();
    const engine::Vec2 d{target.x - at.x, target.z - at.z};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < within) break;
    if (g.Time() > until) return false;
    g.Steer(d / len);
    g.Frame();
  }
  g.Release();
  // The physics step after the release stops her (and sends her idle triggers).
  return g.RunUntil([p] { return !p->IsRunning(); }, 0.1);
}

// The centre of a station's floor pad ("MilkMachine", "CookieMachine", "WasteBin").
inline engine::Vec3 PadOf(GameWorld& g, const std::string& station) {
  engine::Node* n = g.Find(station);
  engine::Node* pad = n ? n->FindChild("Pad") : nullptr;
  return pad ? pad->Position() : engine::Vec3(0);
}

// A spot between the machines, on no pad.
inline constexpr engine::Vec3 kOffPads{0, 0, 1};

// Walks to the machines in turn and takes one item per entry ("milk" or
// "cookie"), stepping off the pad before the next interval, so the stack holds
// the items in this order. False if an item did not come.
inline bool CollectInOrder(GameWorld& g, const std::vector<std::string>& kinds) {
  PlayerManager* p = g.Player();
  if (!p) return false;
  for (const std::string& kind : kinds) {
    const int32_t before = p->stackedAmount;
    const engine::Vec3 pad = PadOf(g, kind == "milk" ? "MilkMachine" : "CookieMachine");
    // Stop as soon as the item has come: she is on the pad by then.
    const double until = g.Time() + 20;
    while (p->stackedAmount == before) {
      if (g.Time() > until) return false;
      const engine::Vec3 at = p->GetNode().Position();
      const engine::Vec2 d{pad.x - at.x, pad.z - at.z};
      const float len = std::sqrt(d.x * d.x + d.y * d.y);
      if (len > 0.1f)
        g.Steer(d / len);
      else
        g.Release();
      g.Frame();
    }
    if (!WalkTo(g, kOffPads)) return false;
    if (p->stackedAmount != before + 1) return false;
  }
  return true;
}

}  // namespace nursery_test
