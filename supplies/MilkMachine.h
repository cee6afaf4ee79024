// MilkMachine: the milk dispenser. It grows "fake-milk" bottles on its shelf
// and hands "milk" bottles over to the player's milk collect routine.
#pragma once

#include "supplies/SupplyMachine.h"

class MilkMachine : public SupplyMachine {
 public:
  MilkMachine();

 protected:
  void StartCollecting(PlayerManager& player) override;
  void StopCollecting(PlayerManager& player) override;
};
