// Cookie: a cookie handed over by the cookie oven. It rests on edge, turned a
// little, in the carried stack and is listed in the player's collectedCookies.
#pragma once

#include "player/CarriedItem.h"

class Cookie : public CarriedItem {
 public:
  engine::Vec3 RestEuler() const override;
  void AddToList(PlayerManager& player) override;
  void RemoveFromList(PlayerManager& player) override;
};
