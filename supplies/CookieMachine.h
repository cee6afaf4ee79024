// CookieMachine: the cookie oven. It grows "fake-cookie" cookies on its shelf
// and hands "cookie" items over to the player's cookie collect routine.
#pragma once

#include "supplies/SupplyMachine.h"

class CookieMachine : public SupplyMachine {
 public:
  CookieMachine();

 protected:
  void StartCollecting(PlayerManager& player) override;
  void StopCollecting(PlayerManager& player) override;
};
