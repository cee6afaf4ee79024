/*
 * Polls the player and the saved store each frame and advances a small state machine that decides
 * where the pointer stands. OnStart takes the baselines for stack, fed items and wallet and picks
 * the first step; OnUpdate compares against them, and its step changes go through GoTo, which
 * moves the pointer. Steps only move forward, and a grown wallet skips straight to Build.
 */
#include "player/TutorialGuide.h"

#include <algorithm>
#include <cmath>

#include "economy/BuildingSite.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerManager.h"

namespace {
// Takes the larger of the two counts, so a stack shows even if one lags: stackedAmount 0 with one
// listed milk gives 1.
int32_t Carried(const PlayerManager& p) {
  const auto listed = static_cast<int32_t>(p.collectedMilks.size() + p.collectedCookies.size());
  return std::max(p.stackedAmount, listed);
}
}  // namespace

void TutorialGuide::OnStart() {
  const PlayerManager* p = PlayerManager::instance.Get();
  lastStack = p ? Carried(*p) : 0;
  lastFed = p ? p->fedItems : 0;
  moneyMark = p ? p->money : 0;
  // Banknotes kept from an earlier run, in the wallet or paid into the site:
  // the loop is known, the site is next.
  const bool paidBefore =
      moneyMark > 0 || GetWorld().GetStore().GetInt(BuildingSite::PlacedMoneyKeyOf(siteKey), 0) > 0;
  GoTo(SiteBuilt() ? Step::Done : paidBefore ? Step::Build : Step::Collect);
}

bool TutorialGuide::SiteBuilt() const {
  return GetWorld().GetStore().GetInt(siteKey, 0) == 1;
}

// Height is ignored and squares are compared: with reach 1.8 the limit is 3.24, so offsets of 1
// and 1.4 (2.96) count as near.
bool TutorialGuide::Near(const engine::Handle<engine::Node>& stop) const {
  const PlayerManager* p = PlayerManager::instance.Get();
  if (!p || !stop) return false;
  const engine::Vec3 d = p->GetNode().Position() - stop->Position();
  return d.x * d.x + d.z * d.z <= reach * reach;
}

bool TutorialGuide::OnSite() const {
  const engine::Node* pad = sitePad.Get();
  if (!pad) return Near(buildingSite);
  const BuildingSite* site = pad->GetComponent<BuildingSite>();
  return site && site->PlayerOnPad();
}

void TutorialGuide::ShowShape(bool show) {
  // Set even without a shape, so OnUpdate sees the change as handled and does not call again every
  // frame.
  hidden = !show;
  engine::Node* s = shape.Get();
  if (!s) return;
  engine::Tweens::Kill(*s);
  // Not quite 0: a flat matrix has no inverse for the lighting.
  engine::Tweens::Scale(*s, show ? 1.0f : 0.001f, 0.2f)
      .SetEase(show ? engine::Ease::OutBack : engine::Ease::InBack);
}

void TutorialGuide::GoTo(Step next) {
  step = next;
  engine::Node* a = arrow.Get();
  if (step == Step::Done) {
    if (a) a->Destroy();
    Destroy();
    return;
  }
  const engine::Handle<engine::Node>& stop = step == Step::Collect   ? milkPad
                                             : step == Step::Feed    ? seatPad
                                             : step == Step::Payment ? paymentArea
                                                                     : buildingSite;
  // Feed has just found the wallet no higher than the mark, so this can only lower it, after
  // spending.
  if (step == Step::Payment)
    if (const PlayerManager* p = PlayerManager::instance.Get()) moneyMark = p->money;
  // The step has already changed, so the guide still advances without a pointer or stop.
  if (!a || !stop) return;
  const engine::Vec3 to = stop->Position() + engine::Vec3(0, height, 0);
  engine::Tweens::Kill(*a);
  // The first stop is taken at once; later ones glide, so the eye follows.
  if (!placed || step == Step::Collect)
    a->SetPosition(to);
  else
    engine::Tweens::Move(*a, to, 0.6f).SetEase(engine::Ease::InOutQuad);
  placed = true;
}

void TutorialGuide::OnUpdate() {
  if (SiteBuilt()) {
    GoTo(Step::Done);
    return;
  }
  const PlayerManager* p = PlayerManager::instance.Get();
  if (!p) return;
  const int32_t carried = Carried(*p);
  // Either first seat may take the first baby: a feed anywhere counts.
  const bool fed = p->fedItems > lastFed || (carried < lastStack && Near(seatPad));
  // Updated in every step, so an earlier drop in the stack is not taken for a feed later.
  lastStack = carried;
  lastFed = p->fedItems;
  switch (step) {
    case Step::Collect:
      if (p->money > moneyMark)
        GoTo(Step::Build);
      else if (carried > 0)
        GoTo(Step::Feed);
      break;
    case Step::Feed:
      if (p->money > moneyMark)
        GoTo(Step::Build);
      else if (fed)
        GoTo(Step::Payment);
      break;
    case Step::Payment:
      if (p->money > moneyMark) GoTo(Step::Build);
      break;
    case Step::Build:
      // Acts only when her presence and the flag differ, so the tween is not restarted each frame.
      if (OnSite() != hidden) ShowShape(hidden);
      break;
    case Step::Done:
      break;
  }
}
