/*
 * Restores a saved level, then fills one slot per level with a mother and her kid. Creation runs
 * LoadResources, which reads and prices the level and starts the SpawnKids routine; that calls
 * SpawnKid for each slot, and each mother walks off on her own from there. Upgrade takes the same
 * SpawnKid path for one more slot, then stores the new level.
 */
#include "families/Playground.h"

#include <algorithm>

#include "economy/BuildingSite.h"
#include "families/Kid.h"
#include "families/Mother.h"
#include "nursery/Baby.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text3D.h"
#include "player/PlayerManager.h"

using engine::Ease;
using engine::Node;
using engine::Tweens;
using engine::Vec3;

Node* Playground::PathOf(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(paths.size())) return nullptr;
  return paths[index].Get();
}

void Playground::OnCreate() {
  LoadResources();
}

void Playground::ShowPrice() {
  BuildingSite* site = upgradeSite.Get();
  if (!site) return;
  if (engine::Text3D* t = site->moneyText.Get()) t->text = std::to_string(site->requiredMoney);
}

void Playground::LoadResources() {
  level = GetWorld().GetStore().GetInt(key, 1, {1, kMaxLevel});
  if (BuildingSite* site = upgradeSite.Get()) {
    if (level == kMaxLevel) {
      site->GetNode().Destroy();
    } else {
      site->GetNode().SetActive(true);
      // The level's share is added to the price the site already has, so this must run once per
      // site. At level 2 it adds 40; an upgrade to 3 adds 20 more, the same 60 a fresh load at
      // level 3 would add.
      site->requiredMoney += level * kPricePerLevel;
      ShowPrice();
    }
  }
  StartRoutine(SpawnKids());
}

engine::Routine Playground::SpawnKids() {
  // The level it starts with: a slot added by an upgrade during a wait is
  // spawned by Upgrade, and only there.
  const int32_t pairs = level;
  for (int32_t i = 0; i < pairs; ++i)
    if (Node* piece = GetNode().Child(i)) piece->SetActive(true);
  for (int32_t i = 0; i < pairs; ++i) {
    SpawnKid(i);
    co_await engine::WaitForSeconds{GetWorld().GetRandom().Range(0.5f, 2.0f)};
  }
}

void Playground::SpawnKid(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(mothers.size())) return;
  engine::World& w = GetWorld();
  PlayerManager* player = PlayerManager::instance.Get();
  Node* mainSpawn = player ? player->motherMainSpawnPoint.Get() : nullptr;
  Node* motherNode = w.Instantiate("mother");
  Mother* mother = motherNode ? motherNode->GetComponent<Mother>() : nullptr;
  if (!mother || !mainSpawn) return;
  mothers[index] = mother;
  // A playground mother brings no baby.
  if (Baby* baby = mother->baby.Get()) baby->GetNode().Destroy();
  engine::Random& r = w.GetRandom();
  const float a = r.Range(-1.0f, 1.0f);
  const float b = r.Range(-1.0f, 1.0f);
  motherNode->SetPosition(mainSpawn->Position() + Vec3(a, 0, b));

  Node* kidNode = w.Instantiate("kid");
  Kid* kid = kidNode ? kidNode->GetComponent<Kid>() : nullptr;
  if (kid) {
    kidNode->SetParent(motherNode, true);
    if (Node* point = mother->kidPoint.Get()) kidNode->SetPosition(point->Position());
    kidNode->SetRotation(motherNode->Rotation());
  }
  mother->kid = kid;
  mother->isLookingAt = true;
  mother->playgroundIndex = index;
  mother->playground = *this;
  // The walk starts here, so her kid, slot and playground are set first.
  mother->BringKidToPlayground();
}

void Playground::Upgrade() {
  if (level >= kMaxLevel) return;
  // The old level is the index of the new slot: going from 2 to 3 fills slot 2, and after the
  // increment `level - 1` picks piece 2 as well.
  SpawnKid(level);
  ++level;
  if (Node* piece = GetNode().Child(level - 1)) {
    piece->SetActive(true);
    piece->SetLocalScale(Vec3(0));
    Tweens::Scale(*piece, Vec3(1), 0.4f).SetEase(Ease::OutBack);
  }
  GetWorld().GetStore().SetInt(key, level);

  BuildingSite* site = upgradeSite.Get();
  if (!site) return;
  if (level == kMaxLevel) {
    // The node may be destroyed during the 0.4 s shrink, so the completion holds a handle and
    // checks it, not a reference.
    auto node = site->GetNode().GetHandle();
    Tweens::Scale(site->GetNode(), Vec3(0), 0.4f).SetEase(Ease::InBack).OnComplete([node] {
      if (Node* n = node.Get()) n->Destroy();
    });
  } else {
    site->sentMoney = 0;
    site->placedMoney = 0;
    site->requiredMoney += kPricePerLevel;
    ShowPrice();
  }
}
