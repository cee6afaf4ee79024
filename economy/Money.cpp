#include "economy/Money.h"

#include "economy/BuildingSite.h"
#include "economy/MoneyProduceUI.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerManager.h"
#include "shell/DataManager.h"
#include "shell/GameStatistics.h"
#include "shell/Haptic.h"
#include "shell/SoundManager.h"

using engine::Ease;
using engine::Node;
using engine::Tweens;
using engine::Vec3;

namespace {
void LightPulse() {
  VrellTemplate::DataManager* data = VrellTemplate::DataManager::instance.Get();
  if (data && data->vibration) VrellTemplate::Haptic::LightTaptic();
}
}  // namespace

void Money::ThrowMoneyToGround() {
  PlayerManager* player = PlayerManager::instance.Get();
  Node* area = player ? player->paymentPoint.Get() : nullptr;
  Node* spots = area ? area->Child(0) : nullptr;
  Node* floor = area ? area->Child(1) : nullptr;
  if (!spots || !floor) return;
  Node& self = GetNode();
  self.SetParent(floor, true);
  // The banknote is already a child of the floor here, so 1 is taken off: with 3 lying there
  // before it, the count is 4 and it takes spot 3.
  const size_t i = floor->ChildCount() - 1;
  VrellTemplate::GameStatistics::AddDesignEvent("banknote-thrown");
  // With N spots at most N - 1 banknotes lie on the floor.
  if (floor->ChildCount() >= spots->ChildCount()) {
    VrellTemplate::GameStatistics::AddDesignEvent("banknote-refused");
    self.Destroy();
    return;
  }
  // The refusal above keeps i at N - 2 or less, so this child exists.
  Node& spot = *spots->Child(i);
  Tweens::Kill(self);
  self.SetLocalScale(Vec3(0));
  Tweens::Scale(self, kFullScale, 0.4f).SetEase(Ease::OutBack);
  const Vec3 a = self.Position(), s = spot.Position();
  // The first waypoint repeats the start, so the curve's first segment has no length.
  const Vec3 m{(a.x + s.x) / 2, s.y + 0.4f, (a.z + s.z) / 2};
  Tweens::Path(self, {a, m, s}, 0.4f, engine::PathType::CatmullRom).SetEase(Ease::Linear);
  Tweens::Rotate(self, spot.EulerAngles(), 0.4f).SetEase(Ease::Linear);
}

void Money::Collect() {
  if (isCollected) return;
  PlayerManager* player = PlayerManager::instance.Get();
  if (!player) return;
  LightPulse();
  isCollected = true;
  VrellTemplate::GameStatistics::AddDesignEvent("banknote-collected");
  Node& self = GetNode();
  // Under the nanny its volume would count as hers and pick up its neighbours.
  for (engine::Collider* c : self.GetComponents<engine::Collider>()) c->SetEnabled(false);
  self.SetParent(&player->GetNode(), true);
  // Hers from the touch: a reload before it arrives must not lose it.
  player->MoneyTouched();
  // A banknote still in the air jumps to the end of its throw first.
  Tweens::Complete(self, false);
  // Where it lay (or would have landed): the "+1" rises from there.
  const Vec3 pickedAt = self.Position();
  Tweens::Scale(self, Vec3(0), 0.3f).SetEase(Ease::Linear);
  engine::Handle<Node> h = self.GetHandle();
  Tweens::LocalMove(self, kSenderOffset, 0.3f).SetEase(Ease::Linear).OnComplete([h, pickedAt] {
    if (!h) return;
    if (PlayerManager* p = PlayerManager::instance.Get()) p->MoneyCollected();
    if (VrellTemplate::SoundManager* s = VrellTemplate::SoundManager::instance.Get())
      s->Play("coin");
    MoneyProduceUI::Spawn(h->GetWorld(), pickedAt, 1);
    h->Destroy();
  });
}

void Money::Build(BuildingSite& buildingSite) {
  LightPulse();
  isBuilding = true;
  VrellTemplate::GameStatistics::AddDesignEvent("banknote-sent");
  Node& self = GetNode();
  self.SetLocalScale(Vec3(0));
  Tweens::Scale(self, kFullScale, 0.5f).SetEase(Ease::OutBack);
  const Vec3 b = buildingSite.GetNode().Position(), a = self.Position();
  // The midpoint raised by 0.5 makes the arc: from height 1 down to 0 it passes through 1.
  const Vec3 m{(a.x + b.x) / 2, (a.y + b.y) / 2 + 0.5f, (a.z + b.z) / 2};
  engine::Handle<Node> h = self.GetHandle();
  engine::Handle<BuildingSite> site = buildingSite.Self<BuildingSite>();
  Tweens::Path(self, {m, b}, 0.5f, engine::PathType::CatmullRom)
      .SetEase(Ease::Linear)
      .OnComplete([h, site] {
        // A site that is gone by now is skipped; the banknote is destroyed either way.
        if (BuildingSite* s = site.Get()) s->PlaceMoney();
        if (h) h->Destroy();
      });
}

void Money::OnTriggerEnter(Node& other) {
  if (!isBuilding && other.CompareTag("Player")) Collect();
}
