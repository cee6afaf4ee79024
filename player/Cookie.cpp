/*
 * Gives the cookie its resting angle and keeps its handle in the player's cookie list.
 */
#include "player/Cookie.h"

#include <algorithm>

#include "player/PlayerManager.h"

engine::Vec3 Cookie::RestEuler() const {
  return PlayerManager::kCookieRest;
}

void Cookie::AddToList(PlayerManager& player) {
  player.collectedCookies.push_back(Self<Cookie>());
}

void Cookie::RemoveFromList(PlayerManager& player) {
  const engine::Handle<Cookie> self = Self<Cookie>();
  auto& list = player.collectedCookies;
  // A cookie that is not in the list leaves it unchanged.
  if (auto it = std::find(list.begin(), list.end(), self); it != list.end()) list.erase(it);
}
