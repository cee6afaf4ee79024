// Milk: a milk bottle handed over by the milk machine. It stands upright in
// the carried stack and is listed in the player's collectedMilks; its node
// bears the tag "Milk" (the stack's layout tells the kinds apart by it).
#pragma once

#include "player/CarriedItem.h"

class Milk : public CarriedItem {
 public:
  engine::Vec3 RestEuler() const override;
  void AddToList(PlayerManager& player) override;
  void RemoveFromList(PlayerManager& player) override;
};
