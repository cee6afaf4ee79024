#include "economy/BuildingSite.h"

#include "families/Playground.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text3D.h"
#include "player/PlayerManager.h"
#include "shell/DataManager.h"
#include "shell/GameStatistics.h"
#include "shell/Haptic.h"
#include "shell/SoundManager.h"
#include "shell/Sparkle.h"

using engine::Ease;
using engine::Tweens;
using engine::Vec3;

namespace {
// A site completed under the player's eyes: felt and heard.
void SuccessPulse() {
  VrellTemplate::DataManager* data = VrellTemplate::DataManager::instance.Get();
  if (data && data->vibration) VrellTemplate::Haptic::NotificationSuccessTaptic();
  if (VrellTemplate::SoundManager* s = VrellTemplate::SoundManager::instance.Get())
    s->Play("build");
}
}  // namespace

void BuildingSite::OnStart() {
  Restore();
}

void BuildingSite::Restore() {
  if (restored) return;
  restored = true;
  const bool savedBuilt = !isUpgradeSite && GetWorld().GetStore().GetInt(key, 0) == 1;
  if (savedBuilt) Build(0);
  LoadResources();
  // The last banknotes were still in the air when the game closed: they count.
  if (!savedBuilt && placedMoney >= requiredMoney) CheckBuildingDone();
}

void BuildingSite::LoadResources() {
  // A count from a damaged store stays within the price: no sum with it can overflow.
  const int32_t n =
      GetWorld().GetStore().GetInt(PlacedMoneyKey(), 0, engine::ValueRange::UpTo(requiredMoney));
  sentMoney = n;
  placedMoney = n;
  ShowMissing(requiredMoney - n);
}

void BuildingSite::SendMoney() {
  ++sentMoney;
  // Counted as placed from the moment it leaves the wallet.
  SaveSent();
  CheckSendingMoneyDone();
}

void BuildingSite::CheckSendingMoneyDone() {
  if (sentMoney < requiredMoney) return;
  if (PlayerManager* p = PlayerManager::instance.Get()) p->StopBuilding();
}

void BuildingSite::PlaceMoney() {
  ++placedMoney;
  VrellTemplate::GameStatistics::AddDesignEvent("banknote-placed");
  SaveSent();
  ShowMissing(requiredMoney - placedMoney);
  CheckBuildingDone();
}

void BuildingSite::CheckBuildingDone() {
  if (placedMoney < requiredMoney) return;
  if (isUpgradeSite) {
    UpgradeBuilding();
    return;
  }
  Build(kBuildDuration);
  GetWorld().GetStore().SetInt(key, 1);
}

void BuildingSite::Build(float tweenDuration) {
  if (built) return;
  built = true;
  engine::Store& store = GetWorld().GetStore();
  if (tweenDuration != 0) {
    // Built first, then the paid count cleared: a close between the two keeps the building.
    store.SetInt(key, 1);
    store.SetInt(PlacedMoneyKey(), 0);
    SuccessPulse();
    // The building pops in (its scale overshoots); stars burst around it.
    // Over the pad, where the player looks: the building's own origin may lie
    // anywhere in its footprint.
    VrellTemplate::Sparkle::Burst(GetWorld(), GetNode().Position() + Vec3(0, 1.6f, 0));
  }
  if (engine::Node* b = building.Get()) {
    b->SetLocalScale(Vec3(0));
    b->SetActive(true);
    if (tweenDuration > 0)
      Tweens::Scale(*b, buildingScale, tweenDuration).SetEase(Ease::OutBack);
    else
      b->SetLocalScale(buildingScale);
  }
  RemoveRemainings(tweenDuration);
  store.SetInt(key, 1);
}

void BuildingSite::RemoveRemainings(float duration) {
  engine::Node& self = GetNode();
  if (duration <= 0) {
    self.SetLocalScale(Vec3(0));
    self.Destroy();
    return;
  }
  engine::Handle<engine::Node> h = self.GetHandle();
  Tweens::Scale(self, Vec3(0), duration).SetEase(Ease::Linear).OnComplete([h] {
    if (h) h->Destroy();
  });
}

void BuildingSite::UpgradeBuilding() {
  engine::Node* b = building.Get();
  Playground* playground = b ? b->GetComponent<Playground>() : nullptr;
  // Without a playground to upgrade, the paid banknotes stay on the pad.
  if (!playground) return;
  SuccessPulse();
  VrellTemplate::Sparkle::Burst(GetWorld(), b->Position() + Vec3(0, 1, 0));
  // The playground saves its new level before the paid count is cleared, so a
  // close between the two loses nothing.
  playground->Upgrade();
  GetWorld().GetStore().SetInt(PlacedMoneyKey(), 0);
}

void BuildingSite::OnTriggerEnter(engine::Node& other) {
  if (!other.CompareTag("Player")) return;
  playerOnPad = true;
  // A site that came alive under the nanny loads its paid count before she pays.
  Restore();
  if (built) return;
  if (PlayerManager* p = PlayerManager::instance.Get()) p->StartBuilding(*this);
}

void BuildingSite::OnTriggerExit(engine::Node& other) {
  if (!other.CompareTag("Player")) return;
  playerOnPad = false;
  if (PlayerManager* p = PlayerManager::instance.Get()) p->StopBuilding();
}

void BuildingSite::ShowMissing(int32_t missing) {
  if (engine::Text3D* t = moneyText.Get()) t->text = std::to_string(missing);
}

void BuildingSite::SaveSent() {
  GetWorld().GetStore().SetInt(PlacedMoneyKey(), sentMoney);
}
