#include "economy/BanknoteBob.h"

#include <cmath>

#include "economy/Money.h"
#include "platform/core/ExactMath.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerManager.h"

void BanknoteBob::OnUpdate() {
  engine::Node& model = GetNode();
  engine::Node* note = model.Parent();
  if (!note) return;
  const Money* money = note->GetComponent<Money>();
  const PlayerManager* pm = PlayerManager::instance.Get();
  const engine::Node* area = pm ? pm->paymentPoint.Get() : nullptr;
  const engine::Node* floor = area ? area->Child(1) : nullptr;
  // Lying means: on the floor, landed (no throw still running) and not picked up.
  const bool lying = money && floor && note->Parent() == floor && !money->IsCollected() &&
                     engine::Tweens::CountExact(*note) == 0;
  float y = 0;
  if (lying) {
    // Neighbours bob out of step, by where they lie (a fixed phase each).
    const engine::Vec3 at = note->Position();
    const float phase = 2.1f * at.x + 1.3f * at.z;
    const float t = static_cast<float>(GetWorld().GetTime().time);
    const float wave = 0.5f - 0.5f * engine::ExactMath::Cos(6.2831853f * t / kPeriod + phase);
    // The model's own offset is in the banknote's scaled space.
    y = kHeight * wave / note->LocalScale().y;
  }
  const engine::Vec3 p = model.LocalPosition();
  if (p.y != y) model.SetLocalPosition({p.x, y, p.z});
}
