/*
 * Hands this bin to PlayerManager's throwing routine on entry and stops that routine on exit,
 * keeping no state here.
 */
#include "player/WasteBin.h"

#include "player/PlayerManager.h"

void WasteBin::OnTriggerEnter(engine::Node& other) {
  if (!other.CompareTag("Player")) return;
  if (PlayerManager* player = PlayerManager::instance.Get()) player->StartUsingWasteBin(*this);
}

void WasteBin::OnTriggerExit(engine::Node& other) {
  if (!other.CompareTag("Player")) return;
  if (PlayerManager* player = PlayerManager::instance.Get()) player->StopUsingWasteBin();
}
