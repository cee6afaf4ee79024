// CarriedItem: what a milk bottle and a cookie have in common once a machine
// has handed them over. When first enabled the item joins the player's carried
// stack (it becomes the last child of the stack point and slides into its
// slot); Feed sends it flying to a baby, after which it shrinks and is gone.
// Milk and Cookie say which list they belong to and how they rest.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PlayerManager;

class CarriedItem : public engine::Component {
 public:
  // Joins the carried stack: counted, listed, parented to the stack point and
  // moved into the next slot at the joining spacing.
  void GetCollected();
  // Leaves the stack for `babyPos` (a world position): flies there in 0.35 s,
  // shrinks away in 0.2 s and is destroyed. Feeding the last item sends the
  // empty-handed run triggers.
  void Feed(const engine::Vec3& babyPos);

  // Local rotation (Euler degrees) the item rests at in the stack.
  virtual engine::Vec3 RestEuler() const = 0;
  virtual void AddToList(PlayerManager& player) = 0;
  virtual void RemoveFromList(PlayerManager& player) = 0;

  // The flight of an item leaving the stack: detached (keeping its world pose),
  // it flies to `target` through the point 0.3 above the midpoint in 0.35 s,
  // then shrinks away in 0.2 s and is destroyed. `killRunning` first kills the
  // tweens already running on it. `arrivalSound` (a sound table name, or null)
  // plays when it gets there.
  static void FlyAway(engine::Node& item, const engine::Vec3& target, bool killRunning,
                      const char* arrivalSound = nullptr);
  // Plays a row of the sound table, if there is one.
  static void PlaySound(const char* name);

 protected:
  void OnStart() override { GetCollected(); }
};
