/*
 * Moves a mother in two ways that take turns. Scripted legs are tweens that chain through
 * completion callbacks and run with `target` empty; free legs set `target`, and the per-frame
 * update steers her there until a trigger volume picks the next target. A playground trip goes
 * from BringKidToPlayground through WalkToPlayground to ReleaseKid, then back to the gate by
 * steering; a pick-up goes from MoveToCafeteria through CallOutToKid to TakeKidBack, then by
 * steering to the checkout, the entrance and the gate. Callbacks hold handles and resolve them
 * again, so a mother destroyed on the way ends her chain quietly.
 */
#include "families/Mother.h"

#include <algorithm>
#include <string>

#include "economy/Money.h"
#include "families/Kid.h"
#include "families/Playground.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerManager.h"
#include "shell/GameStatistics.h"
#include "shell/SoundManager.h"

using engine::Ease;
using engine::Node;
using engine::Tweens;
using engine::Vec3;

// ReleaseBaby leaves the handle set, so this stays true while the baby sits in the seat.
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
  // An empty target switches off both the turning and the walking below, which is how the tweened
  // legs keep this step from moving her as well.
  if (!to || !isLookingAt) return;
  Node& self = GetNode();
  const float dt = GetWorld().GetTime().deltaTime;
  const Vec3 offset = to->Position() - self.Position();
  // Standing on the target there is no direction to turn to.
  if (glm::dot(offset, offset) > 1e-8f) {
    const Vec3 d = glm::normalize(offset);
    // Closes a share of the remaining angle: at 0.02 s per frame that is 0.02 * 5 = 0.1, a tenth
    // of it. The cap at 1 matters from 0.2 s per frame upward, where the share would overshoot the
    // target direction.
    self.SetForward(engine::SlerpVector(self.Forward(), d, std::min(dt * kTurnRate, 1.0f)));
    // Keeps the yaw alone, so a target at another height doesn't tilt her.
    self.SetEulerAngles({0, self.EulerAngles().y, 0});
  }
  // She walks along her facing, not straight at the target, so she curves in while still turning.
  // There is no arrival test: the trigger handler ends the leg by changing `target`.
  if (HasKid()) self.SetPosition(self.Position() + self.Forward() * (dt * kWalkSpeed));
}

void Mother::OnTriggerEnter(Node& other) {
  // Seat mothers keep their baby, so none of this applies to them.
  if (HasBaby()) return;
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!pm) return;
  Node* to = target.Get();
  if (other.CompareTag("MotherMainSpawnPoint")) {
    // Back at the gate with her kid: a rest, then the next trip. While the kid
    // still plays or eats she only wanders about the gate.
    const Kid* k = kid.Get();
    // Entering a volume counts only when it is the goal of the current leg; tweened walks pass
    // through with an empty target and are ignored. If the kid is still busy the target stays, she
    // keeps walking about it, and a later entry tests again.
    if (to && to == pm->motherMainSpawnPoint.Get() && k && !k->isKidEatingOrPlaying) {
      // Stops the steering during the rest, and also keeps another entry from booking a second
      // trip.
      target.Reset();
      auto me = Self<Mother>();
      Invoke(
          [me] {
            if (Mother* m = me.Get()) m->BringKidToPlayground();
          },
          GetWorld().GetRandom().Range(5.0f, 8.0f));
    }
  } else if (other.CompareTag("MotherSpawnPoint")) {
    if (to && to == pm->motherSpawnPoint.Get()) target = pm->motherMainSpawnPoint;
  } else if (other.CompareTag("CheckoutPoint")) {
    if (to && to == pm->checkOutPoint.Get()) {
      MakePayment();
      // Moving on to the next goal also makes the payment happen once per visit, since a second
      // entry no longer matches the target.
      target = pm->motherSpawnPoint;
    }
  }
}

// Hands over to Baby::Sit, which needs the seat that BabySeat stored in `babySeat`. If either
// handle is empty, nothing happens.
void Mother::ReleaseBaby() {
  Baby* b = baby.Get();
  BabySeat* seat = babySeat.Get();
  if (b && seat) b->Sit(*seat);
}

// Pays the same whatever happened on the trip. A seat mother is paid for by BabySeat::MakePayment,
// which calls ShowEmojis and ThrowBanknotes with its own verdict.
void Mother::MakePayment() {
  VrellTemplate::GameStatistics::AddDesignEvent("family-paid");
  ThrowBanknotes(kCheckoutBanknotes);
  ShowEmojis(true);
  if (VrellTemplate::SoundManager* s = VrellTemplate::SoundManager::instance.Get())
    s->Play("happy");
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
    // The upper bound is left out, so the face is 0 to 3; a happy 2 loads "emojis/happy-2".
    const int face = w.GetRandom().Range(0, 4);
    w.Instantiate(prefix + std::to_string(face), slot->Position(), facing, slot);
  }
}

void Mother::RemoveEmojis() {
  Node* slots = emojiSlots.Get();
  if (!slots) return;
  // The emoji was spawned with the slot as its parent, so it is found here as child 0; an empty
  // slot is skipped.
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

// ------------------------------------------------------------ the playground role

void Mother::Trigger(const char* name) {
  // Without an animator the request is dropped and the walking logic goes on unchanged.
  if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}

void Mother::BringKidToPlayground() {
  Trigger("LowerWalk");
  Trigger("UpperWalk");
  // With a target left over, the steering would write her position and rotation against the tweens
  // below.
  target.Reset();
  PlayerManager* pm = PlayerManager::instance.Get();
  Node* entrance = pm ? pm->motherSpawnPoint.Get() : nullptr;
  if (!entrance) return;
  Node& self = GetNode();
  const Vec3 p = entrance->Position();
  auto me = Self<Mother>();
  // Once turned, her kid faces her way too.
  Tweens::LookAt(self, p, 0.3f).SetEase(Ease::Linear).OnComplete([me] {
    Mother* m = me.Get();
    Kid* k = m ? m->kid.Get() : nullptr;
    if (k) k->GetNode().SetRotation(m->GetNode().Rotation());
  });
  // Runs alongside the turn above, which ends after 0.3 s. The duration is fixed, so her speed
  // depends on how far away she starts.
  Tweens::Move(self, p, kToEntranceSeconds).SetEase(Ease::Linear).OnComplete([me] {
    if (Mother* m = me.Get()) m->WalkToPlayground();
  });
}

void Mother::WalkToPlayground() {
  target.Reset();
  Playground* pg = playground.Get();
  Node* gate = pg ? pg->entrancePoint.Get() : nullptr;
  if (!gate) return;
  Node& self = GetNode();
  const Vec3 e = gate->Position();
  engine::Random& r = GetWorld().GetRandom();
  const float a = r.Range(-0.8f, 0.8f);
  const float b = r.Range(-0.8f, 0.8f);
  // Scatters the stopping point around the gate but keeps her own height: gate (10, 1, 4), offsets
  // 0.5 and -0.3 and a mother at height 0 give (10.5, 0, 3.7).
  const Vec3 to{e.x + a, self.Position().y, e.z + b};
  Tweens::LookAt(self, to, 0.3f).SetEase(Ease::Linear);
  auto me = Self<Mother>();
  Tweens::Move(self, to, kToPlaygroundSeconds).SetEase(Ease::Linear).OnComplete([me] {
    if (Mother* m = me.Get()) m->StartRoutine(m->ReleaseKid());
  });
  isKidWithMother = true;
}

engine::Routine Mother::ReleaseKid() {
  target.Reset();
  isKidWithMother = false;
  Kid* k = kid.Get();
  Playground* pg = playground.Get();
  if (k && pg) {
    // Detached with its world pose kept, so the kid stays where it is and no longer moves with
    // her.
    k->GetNode().SetParent(nullptr, true);
    k->StartPlaying(*pg, playgroundIndex);
    Node* path = pg->PathOf(playgroundIndex);
    if (Node* first = path ? path->Child(0) : nullptr) {
      // She looks after her kid as it runs off.
      Node& self = GetNode();
      const Vec3 f = first->Position();
      // Turning in two steps lets her gaze follow the run: with the kid at (0, 0, 0) and the first
      // waypoint at (4, 0, 2) she faces (2, 0, 1) first, then the waypoint.
      const Vec3 mid = (k->GetNode().Position() + f) * 0.5f;
      auto me = self.GetHandle();
      Tweens::LookAt(self, mid, 0.2f).SetEase(Ease::Linear).OnComplete([me, f] {
        if (Node* n = me.Get()) Tweens::LookAt(*n, f, 0.3f).SetEase(Ease::Linear);
      });
    }
  }
  Trigger("Wave");
  co_await engine::WaitForSeconds{kWaveSeconds};
  Trigger("LowerWalk");
  Trigger("UpperWalk");
  // Setting the target hands her from the tweens to the steering. Both look tweens take 0.5 s
  // together, so they are over before this 2 s wait ends.
  if (PlayerManager* pm = PlayerManager::instance.Get()) target = pm->motherSpawnPoint;
}

void Mother::MoveToCafeteria() {
  target.Reset();
  Node& self = GetNode();
  Tweens::Scale(self, Vec3(1), 0.5f).SetEase(Ease::OutBack);
  PlayerManager* pm = PlayerManager::instance.Get();
  Node* entrance = pm ? pm->motherSpawnPoint.Get() : nullptr;
  if (!entrance) return;
  const Vec3 p = entrance->Position();
  Tweens::LookAt(self, p, 0.3f).SetEase(Ease::Linear);
  auto me = Self<Mother>();
  Tweens::Move(self, p, kToEntranceSeconds).SetEase(Ease::Linear).OnComplete([me] {
    // Seven seconds have passed, so the mother and the player manager are both looked up afresh.
    // If the door is gone she stays at the entrance.
    Mother* m = me.Get();
    PlayerManager* pm2 = PlayerManager::instance.Get();
    Node* door = pm2 ? pm2->cafeteriaPoint.Get() : nullptr;
    if (!m || !door) return;
    engine::Random& r = m->GetWorld().GetRandom();
    const float a = r.Range(-0.5f, 0.5f);
    const float b = r.Range(-0.5f, 0.5f);
    const Vec3 to = door->Position() + Vec3(a, 0, b);
    Node& n = m->GetNode();
    Tweens::LookAt(n, to, 0.3f).SetEase(Ease::Linear);
    Tweens::Move(n, to, kToCafeteriaSeconds).SetEase(Ease::Linear).OnComplete([me] {
      if (Mother* m2 = me.Get()) m2->CallOutToKid();
    });
  });
}

// Nothing here sends her on: she waits with no target until TakeKidBack gives her the checkout.
void Mother::CallOutToKid() {
  Trigger("LowerIdle");
  Trigger("UpperIdle");
  target.Reset();
  if (PlayerManager* pm = PlayerManager::instance.Get(); pm && pm->checkOutPoint)
    Tweens::LookAt(GetNode(), pm->checkOutPoint->Position(), 0.4f).SetEase(Ease::Linear);
  if (Kid* k = kid.Get()) k->ReturnToMother();
}

void Mother::TakeKidBack() {
  Kid* k = kid.Get();
  if (!k) return;
  // As her child the kid is carried along by her movement, with no walking of its own needed; the
  // local rotation of zero then makes it face her way.
  k->GetNode().SetParent(&GetNode(), true);
  Tweens::LocalRotate(k->GetNode(), Vec3(0), 0.3f, engine::RotateMode::Shortest)
      .SetEase(Ease::Linear);
  isKidWithMother = true;
  Trigger("LowerWalk");
  Trigger("UpperWalk");
  // From here the steering walks her to the checkout, where the trigger handler pays and picks the
  // way out.
  if (PlayerManager* pm = PlayerManager::instance.Get()) target = pm->checkOutPoint;
}
