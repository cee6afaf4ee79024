// Money: one banknote, spawned from the "money" template. A paying mother
// throws it onto the payment area (ThrowMoneyToGround), where it lies until
// the nanny touches it; then it shrinks into her and adds 1 to the wallet. The
// nanny's building routine spawns banknotes too and sends them into a
// building site (Build), where each counts as one placed banknote.
//
// The payment area is PlayerManager::paymentPoint: the children of its child 0
// are the landing spots in the order of filling, its child 1 holds the
// banknotes on the floor. A thrown banknote takes the spot numbered by how
// many banknotes were on the floor before it; the last spot is never used.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class BuildingSite;

class Money : public engine::Component {
 public:
  // Where payers spawn a banknote: their position plus this, at kSpawnEuler.
  static constexpr engine::Vec3 kPayerOffset{0, 0.5f, 0};
  // Where the building routine spawns one: the character's position plus this.
  static constexpr engine::Vec3 kSenderOffset{0, 0.35f, 0};
  static constexpr engine::Vec3 kSpawnEuler{270, 0, 0};
  // The local scale of a banknote at full size.
  static constexpr engine::Vec3 kFullScale{0.2f, 0.2f, 0.4f};

  // Flies to the next free landing spot, or is destroyed when the floor is full.
  void ThrowMoneyToGround();
  // Shrinks into the character; the wallet grows by 1 when it arrives (0.3 s),
  // the saved wallet at the touch.
  void Collect();
  // Flies into the site (0.5 s), which then counts it as placed.
  void Build(BuildingSite& buildingSite);

  bool IsBuilding() const { return isBuilding; }
  bool IsCollected() const { return isCollected; }

 protected:
  void OnTriggerEnter(engine::Node& other) override;

 private:
  bool isBuilding = false;   // sent to a site: the player can no longer collect it
  bool isCollected = false;  // being collected: a second touch does nothing
};
