#include "families/Mother.h"

#include <algorithm>
#include <string>

#include "economy/Money.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "player/PlayerManager.h"

using engine::Node;
using engine::Vec3;

bool Mother::HasBaby() const {
  return baby.Get() != nullptr;
}

bool Mother::HasKid() const {
  // Resolved without the kid's class: a destroyed kid reads as none.
  return engine::ObjectTable::Get().Resolve(kid.Id()) != nullptr;
}

engine::Animator* Mother::Anim() const {
  return anim.Get();
}

void Mother::OnCreate() {
  anim = GetNode().GetComponentInChildren<engine::Animator>(true);
}

void Mother::OnUpdate() {
  Node* to = target.Get();
  if (!to || !isLookingAt) return;
  Node& self = GetNode();
  const float dt = GetWorld().GetTime().deltaTime;
  const Vec3 offset = to->Position() - self.Position();
  // Standing on the target there is no direction to turn to.
  if (glm::dot(offset, offset) > 1e-8f) {
    const Vec3 d = glm::normalize(offset);
    self.SetForward(engine::SlerpVector(self.Forward(), d, std::min(dt * kTurnRate, 1.0f)));
    self.SetEulerAngles({0, self.EulerAngles().y, 0});
  }
  if (HasKid()) self.SetPosition(self.Position() + self.Forward() * (dt * kWalkSpeed));
}

void Mother::OnTriggerEnter(Node& other) {
  // Seat mothers keep their baby, so none of this applies to them.
  if (HasBaby()) return;
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!pm) return;
  Node* to = target.Get();
  if (other.CompareTag("MotherSpawnPoint")) {
    if (to && to == pm->motherSpawnPoint.Get()) target = pm->motherMainSpawnPoint;
  } else if (other.CompareTag("CheckoutPoint")) {
    if (to && to == pm->checkOutPoint.Get()) {
      MakePayment();
      target = pm->motherSpawnPoint;
    }
  }
}

void Mother::ReleaseBaby() {
  Baby* b = baby.Get();
  BabySeat* seat = babySeat.Get();
  if (b && seat) b->Sit(*seat);
}

void Mother::MakePayment() {
  ThrowBanknotes(kCheckoutBanknotes);
  ShowEmojis(true);
  StartRoutine(ClearEmojis());
}

engine::Routine Mother::ClearEmojis() {
  co_await engine::WaitForSeconds{kEmojiSeconds};
  RemoveEmojis();
}

void Mother::ShowEmojis(bool happy) {
  Node* slots = emojiSlots.Get();
  if (!slots) return;
  engine::World& w = GetWorld();
  const std::string prefix = happy ? "emojis/happy-" : "emojis/angry-";
  const engine::Quat facing = engine::QuatFromEuler({-90, 0, 0});
  // The slots are read first: spawning adds children below them, not beside them.
  const std::vector<Node*> list = slots->Children();
  for (Node* slot : list) {
    const int face = w.GetRandom().Range(0, 4);
    w.Instantiate(prefix + std::to_string(face), slot->Position(), facing, slot);
  }
}

void Mother::RemoveEmojis() {
  Node* slots = emojiSlots.Get();
  if (!slots) return;
  for (Node* slot : slots->Children())
    if (Node* first = slot->Child(0)) first->Destroy();
}

void Mother::ThrowBanknotes(int count) {
  engine::World& w = GetWorld();
  const engine::Quat lying = engine::QuatFromEuler(Money::kSpawnEuler);
  for (int i = 0; i < count; ++i) {
    Node* note = w.Instantiate("money", GetNode().Position() + Money::kPayerOffset, lying);
    if (Money* money = note ? note->GetComponent<Money>() : nullptr) money->ThrowMoneyToGround();
  }
}
