/*
 * Milk grows to scale 1.5 on the shelf, and the trigger callbacks become the player's milk calls.
 */
#include "supplies/MilkMachine.h"

#include "player/PlayerManager.h"

MilkMachine::MilkMachine() : SupplyMachine({"fake-milk", 1.5f, {0, 0.063f, 0}, "milk"}) {}

void MilkMachine::StartCollecting(PlayerManager& player) {
  player.StartCollectingMilk(*this);
}

void MilkMachine::StopCollecting(PlayerManager& player) {
  player.StopCollectingMilk();
}
