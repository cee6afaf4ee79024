/*
 * Turns a key press into a burst of thrown banknotes, using the same spawn offset and throw as
 * payers.
 */
#include "economy/PaymentDevKey.h"

#include "economy/Money.h"
#include "platform/core/World.h"
#include "player/PlayerManager.h"

void PaymentDevKey::ThrowFromCheckout() {
  PlayerManager* player = PlayerManager::instance.Get();
  engine::Node* checkout = player ? player->checkOutPoint.Get() : nullptr;
  if (!checkout) return;
  const engine::Vec3 at = checkout->Position() + Money::kPayerOffset;
  for (int i = 0; i < kBanknotes; ++i) {
    engine::Node* note =
        GetWorld().Instantiate("money", at, engine::QuatFromEuler(Money::kSpawnEuler));
    // Each throw joins the floor at once, so the next one counts it and takes the following spot.
    if (Money* m = note ? note->GetComponent<Money>() : nullptr) m->ThrowMoneyToGround();
  }
}

void PaymentDevKey::OnUpdate() {
  if (GetWorld().GetInput().GetKeyDown(engine::Key::M)) ThrowFromCheckout();
}
