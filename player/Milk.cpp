/*
 * Gives the milk bottle its resting angle and keeps its handle in the player's milk list.
 */
#include "player/Milk.h"

#include <algorithm>

#include "player/PlayerManager.h"

engine::Vec3 Milk::RestEuler() const {
  return PlayerManager::kMilkRest;
}

void Milk::AddToList(PlayerManager& player) {
  player.collectedMilks.push_back(Self<Milk>());
}

void Milk::RemoveFromList(PlayerManager& player) {
  const engine::Handle<Milk> self = Self<Milk>();
  auto& list = player.collectedMilks;
  // A bottle that is not in the list leaves it unchanged.
  if (auto it = std::find(list.begin(), list.end(), self); it != list.end()) list.erase(it);
}
