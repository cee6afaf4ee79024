/*
 * Compares the carried count with the capacity on every update, switches the sign to match and,
 * while full, moves it above the last stacked node.
 */
#include "player/FullSign.h"

#include "player/PlayerManager.h"

bool FullSign::Shown() const {
  const engine::Node* sign = GetNode().Child(0);
  return sign && sign->ActiveSelf();
}

void FullSign::OnUpdate() {
  engine::Node* sign = GetNode().Child(0);
  if (!sign) return;
  const PlayerManager* pm = PlayerManager::instance.Get();
  const engine::Node* stack = pm ? pm->stackPoint.Get() : nullptr;
  // The child test also guards the lookup of the last child below.
  const bool full =
      pm && stack && stack->ChildCount() != 0 && pm->stackedAmount >= pm->StackCapacity();
  if (sign->ActiveSelf() != full) sign->SetActive(full);
  if (full) sign->SetPosition(stack->Child(stack->ChildCount() - 1)->Position() + kAboveTop);
}
