/*
 * Cookies grow to scale 2.25 on the shelf, and the trigger callbacks become the player's cookie
 * calls.
 */
#include "supplies/CookieMachine.h"

#include "player/PlayerManager.h"

CookieMachine::CookieMachine() : SupplyMachine({"fake-cookie", 2.25f, {0, 0.0427f, 0}, "cookie"}) {}

void CookieMachine::StartCollecting(PlayerManager& player) {
  player.StartCollectingCookie(*this);
}

void CookieMachine::StopCollecting(PlayerManager& player) {
  player.StopCollectingCookie();
}
