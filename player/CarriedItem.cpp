/*
 * Moves an item into and out of the player's stack while keeping the count, the list for its kind
 * and the node's parent in step. GetCollected joins the stack; Feed checks the parent to see that
 * the item is still in it, then starts the flight and takes it out of the books. FlyAway only
 * animates and destroys, so its caller must do the counting.
 */
#include "player/CarriedItem.h"

#include "platform/anim/Animator.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerManager.h"
#include "shell/GameStatistics.h"
#include "shell/SoundManager.h"

using engine::Ease;
using engine::Tweens;
using engine::Vec3;

void CarriedItem::GetCollected() {
  PlayerManager* player = PlayerManager::instance.Get();
  engine::Node* stack = player ? player->stackPoint.Get() : nullptr;
  if (!stack) return;
  player->stackedAmount += 1;
  AddToList(*player);
  VrellTemplate::GameStatistics::AddDesignEvent("item-collected");
  PlaySound("collect");
  engine::Node& node = GetNode();
  node.SetParent(stack, true);
  Tweens::LocalRotate(node, RestEuler(), 0.5f).SetEase(Ease::Linear);
  // The count has already gone up, hence the minus one: the first item goes to slot 0.
  Tweens::LocalMove(node, PlayerManager::JoinSlot(player->stackedAmount - 1), 0.25f)
      .SetEase(Ease::Linear);
}

void CarriedItem::PlaySound(const char* name) {
  if (VrellTemplate::SoundManager* s = VrellTemplate::SoundManager::instance.Get()) s->Play(name);
}

void CarriedItem::FlyAway(engine::Node& item, const Vec3& target, bool killRunning,
                          const char* arrivalSound) {
  const Vec3 p = item.Position();
  // From (0, 1, 0) to (2, 1, 0) the flight passes through (1, 1.3, 0).
  const Vec3 m = (p + target) * 0.5f + Vec3(0, 0.3f, 0);
  item.SetParent(nullptr, true);
  // This must come before the path tween starts, or it would kill that one too.
  if (killRunning) Tweens::Kill(item);
  // The callbacks run later, when the node may already be gone, so they hold a handle and test it.
  const engine::Handle<engine::Node> h = item.GetHandle();
  Tweens::Path(item, {m, target}, 0.35f).SetEase(Ease::Linear).OnComplete([h, arrivalSound] {
    if (!h) return;
    if (arrivalSound) PlaySound(arrivalSound);
    Tweens::Scale(*h, Vec3(0), 0.2f).SetEase(Ease::Linear).OnComplete([h] {
      if (h) h->Destroy();
    });
  });
}

void CarriedItem::Feed(const Vec3& babyPos) {
  PlayerManager* player = PlayerManager::instance.Get();
  // An item that already left (fed or thrown away) is not counted out twice.
  if (!player || !player->stackPoint || GetNode().Parent() != player->stackPoint.Get()) return;
  // Its slide into the stack must not pull it back while it flies.
  FlyAway(GetNode(), babyPos, true, "feed");
  player->stackedAmount -= 1;
  ++player->fedItems;
  VrellTemplate::GameStatistics::AddDesignEvent("item-fed");
  if (player->stackedAmount == 0) {
    if (engine::Animator* a = player->anim.Get()) {
      a->SetTrigger("LowerRun");
      a->SetTrigger("UpperRun");
    }
  }
  RemoveFromList(*player);
}
