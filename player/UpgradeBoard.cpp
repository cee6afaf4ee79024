/*
 * Passes the player's entering and leaving of the trigger to PlayerManager, which runs the panel;
 * without an instance, nothing happens.
 */
#include "player/UpgradeBoard.h"

#include "player/PlayerManager.h"

void UpgradeBoard::OnTriggerEnter(engine::Node& other) {
  if (!other.CompareTag("Player")) return;
  if (PlayerManager* p = PlayerManager::instance.Get()) p->OpenCharacterUpgradePanel();
}

void UpgradeBoard::OnTriggerExit(engine::Node& other) {
  if (!other.CompareTag("Player")) return;
  if (PlayerManager* p = PlayerManager::instance.Get()) p->CloseCharacterUpgradePanel();
}
