/*
 * Runs a kid's round from the playground to the cafeteria and back to its mother. Most steps start
 * a tween whose completion callback starts the next step, while routines cover the timed waits:
 * idling at a waypoint, retrying for a seat and eating. A missing node along the way ends the
 * chain quietly at that step. The mother is looked up through the playground and slot index, so
 * StartPlaying must set both before the rest can work.
 */
#include "families/Kid.h"

#include <vector>

#include "families/Mother.h"
#include "families/Playground.h"
#include "platform/anim/Animator.h"
#include "platform/core/DebugLog.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerManager.h"

using engine::Ease;
using engine::Node;
using engine::Tweens;
using engine::Vec3;

namespace {
// Where the tray lands on the table, from the seated kid, and how both face.
constexpr Vec3 kTrayOnTable{0.02f, 0.275f, -0.242f};
// World angles, used for both the kid and the tray.
constexpr Vec3 kEatingEuler{0, 180, 0};
constexpr float kTrayScale = 0.75f;

Node* Cafeteria() {
  PlayerManager* p = PlayerManager::instance.Get();
  return p ? p->cafeteria.Get() : nullptr;
}
}  // namespace

void Kid::OnStart() {
  anim = GetNode().GetComponentInChildren<engine::Animator>();
}

void Kid::Trigger(const std::string& name) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}

// The slot index is checked against the list's size, so an unset playground or a bad slot gives
// null rather than a read out of range.
Mother* Kid::GetMother() const {
  Playground* pg = playground.Get();
  if (!pg || playgroundIndex < 0 || playgroundIndex >= static_cast<int32_t>(pg->mothers.size()))
    return nullptr;
  return pg->mothers[playgroundIndex].Get();
}

void Kid::StartPlaying(Playground& pg, int32_t index) {
  if (isDebugActive) engine::DebugLog::Write("StartPlaying");
  playgroundIndex = index;
  playground = pg;
  isKidEatingOrPlaying = true;

  Node* path = pg.PathOf(index);
  Node* first = path ? path->Child(0) : nullptr;
  if (!first) return;
  Node& self = GetNode();
  const Vec3 w = first->Position();
  // Keeps the kid's own height, so a waypoint placed higher or lower neither lifts nor tilts it.
  const Vec3 to{w.x, self.Position().y, w.z};
  Tweens::LookAt(self, to, 0.3f).SetEase(Ease::Linear);
  auto me = Self<Kid>();
  Tweens::Move(self, to, GetWorld().GetRandom().Range(1.0f, 2.0f))
      .SetEase(Ease::Linear)
      .OnComplete([me] {
        if (Kid* k = me.Get()) k->PlayPath();
      });
}

void Kid::PlayPath() {
  Playground* pg = playground.Get();
  Node* path = pg ? pg->PathOf(playgroundIndex) : nullptr;
  if (!path || path->ChildCount() == 0) return;
  // One pass is closed: it ends on the waypoint it began with.
  std::vector<Vec3> points;
  for (Node* waypoint : path->Children()) points.push_back(waypoint->Position());
  // With 4 waypoints the path has 5 points. Ending where it began also lets a second pass restart
  // without a jump.
  points.push_back(points.front());

  if (isDebugActive) engine::DebugLog::Write("Move tween ba\xEF\xBF\xBDlad\xEF\xBF\xBD");
  // The upper bound is excluded, so this gives 1 or 2; the idle number below likewise runs from 0
  // to 4.
  const int passes = GetWorld().GetRandom().Range(1, 3);
  auto me = Self<Kid>();
  moveTween = Tweens::Path(GetNode(), points, kPassSeconds, engine::PathType::Linear)
                  .SetEase(Ease::Linear)
                  .SetLoops(passes, engine::LoopType::Restart)
                  .SetLookAhead(0.05f)
                  .OnWaypoint([me](int i) {
                    if (Kid* k = me.Get()) k->OnWaypointChange(i);
                  })
                  .OnComplete([me] {
                    if (Kid* k = me.Get()) k->MoveToCafeteria();
                  });
}

void Kid::OnWaypointChange(int32_t /*wayPoint*/) {
  StartRoutine(DelayMoveTween());
}

engine::Routine Kid::DelayMoveTween() {
  // TogglePause flips the state, so this call and the one after the wait must stay paired: the
  // first stops the walk, the second resumes it.
  moveTween.TogglePause();
  Trigger("Idle-" + std::to_string(GetWorld().GetRandom().Range(0, 5)));
  if (isDebugActive) engine::DebugLog::Write("DelayMoveTween 1");
  co_await engine::WaitForSeconds{GetWorld().GetRandom().Range(2.0f, 5.0f)};
  if (isDebugActive) engine::DebugLog::Write("DelayMoveTween 2");
  moveTween.TogglePause();
  Trigger("LowerWalk");
  Trigger("UpperWalk");
}

void Kid::MoveToCafeteria() {
  if (moveTween) moveTween.Kill();
  Trigger("LowerWalk");
  Trigger("UpperWalk");

  Playground* pg = playground.Get();
  Node* entrance = pg ? pg->entrancePoint.Get() : nullptr;
  if (!entrance) return;
  Node& self = GetNode();
  const Vec3 t = entrance->Position();
  Tweens::LookAt(self, Vec3(t.x, self.Position().y, t.z), 0.3f).SetEase(Ease::Linear);
  // X and Z run as separate tweens so that height stays untouched. Equal durations keep the walk
  // straight, and the callback sits on Z alone so the next step starts once.
  Tweens::MoveX(self, t.x, 1.5f).SetEase(Ease::Linear);
  auto me = Self<Kid>();
  Tweens::MoveZ(self, t.z, 1.5f).SetEase(Ease::Linear).OnComplete([me] {
    Kid* k = me.Get();
    Node* cafe = Cafeteria();
    Node* serving = cafe ? cafe->Child(1) : nullptr;
    if (!k || !serving) return;
    Node& kid = k->GetNode();
    const Vec3 s = serving->Position();
    Tweens::LookAt(kid, Vec3(s.x, kid.Position().y, s.z), 0.3f).SetEase(Ease::Linear);
    Tweens::MoveX(kid, s.x, 4).SetEase(Ease::Linear);
    Tweens::MoveZ(kid, s.z, 4).SetEase(Ease::Linear).OnComplete([me] {
      if (Kid* k2 = me.Get()) k2->TakeTray();
    });
  });
}

void Kid::TakeTray() {
  Trigger("Hold");
  // A kid without a tray or a hand point skips this and still looks for a seat.
  if (Node* tray = tabledot.Get(); tray && tabledotPoint) {
    tray->SetParent(tabledotPoint.Get(), false);
    tray->SetLocalEulerAngles(Vec3(0));
    tray->SetLocalPosition(Vec3(0));
    Tweens::Scale(*tray, Vec3(kTrayScale), 0.5f).SetEase(Ease::OutBack);
  }
  if (Node* anchor = FindFreeSeatAnchor())
    SitAt(*anchor);
  else
    StartRoutine(WaitForSeatEnum());
}

// A seat is free while its anchor, the seat's child 0, has no children. SitAt makes the kid a
// child of the anchor before it walks over, so the seat is claimed from that moment.
Node* Kid::FindFreeSeatAnchor() const {
  Node* cafe = Cafeteria();
  Node* seats = cafe ? cafe->Child(0) : nullptr;
  if (!seats) return nullptr;
  for (Node* seat : seats->Children())
    if (Node* anchor = seat->Child(0); anchor && anchor->ChildCount() == 0) return anchor;
  return nullptr;
}

engine::Routine Kid::WaitForSeatEnum() {
  waitingForSeat = true;
  const engine::WaitForSeconds retry{kSeatRetrySeconds};
  for (;;) {
    // Waits before the first try because TakeTray has just searched. Nothing is awaited between
    // finding an anchor and SitAt, so the seat found is still free when it is claimed.
    co_await retry;
    if (Node* anchor = FindFreeSeatAnchor()) {
      waitingForSeat = false;
      SitAt(*anchor);
      co_return;
    }
  }
}

void Kid::SitAt(Node& anchor) {
  Node& self = GetNode();
  // The world pose is kept, so the kid does not jump; moving its local position to zero then
  // brings it to the anchor over 2 s.
  self.SetParent(&anchor, true);
  Tweens::LookAt(self, anchor.Position(), 0.6f).SetEase(Ease::Linear);
  auto me = Self<Kid>();
  Tweens::LocalMove(self, Vec3(0), 2).SetEase(Ease::Linear).OnComplete([me] {
    Kid* k = me.Get();
    if (!k) return;
    k->StartRoutine(k->ActivateMotherToTakeKidBack());
    Node& kid = k->GetNode();
    if (Node* tray = k->tabledot.Get()) {
      // The tray leaves the hands before the kid turns, or it would swing round with it. Its
      // target is the kid's position plus a world offset, which the kid's facing does not affect.
      tray->SetParent(nullptr, true);
      Tweens::Move(*tray, kid.Position() + kTrayOnTable, 0.3f).SetEase(Ease::Linear);
      Tweens::Rotate(*tray, kEatingEuler, 0.3f, engine::RotateMode::Shortest).SetEase(Ease::Linear);
    }
    k->Trigger("Eat");
    Tweens::Rotate(kid, kEatingEuler, 0.3f, engine::RotateMode::Shortest).SetEase(Ease::Linear);
  });
}

engine::Routine Kid::ActivateMotherToTakeKidBack() {
  co_await engine::WaitForSeconds{GetWorld().GetRandom().Range(6.0f, 10.0f)};
  // The mother is looked up after the wait, so one who is gone by then is not called.
  if (Mother* m = GetMother()) m->MoveToCafeteria();
}

void Kid::ReturnToMother() {
  if (Node* tray = tabledot.Get()) Tweens::Scale(*tray, Vec3(0), 0.5f).SetEase(Ease::InBack);
  Trigger("LowerWalk");
  Trigger("UpperWalk");
  // Cleared before the mother is looked up, so it drops even when there is no point to walk to.
  isKidEatingOrPlaying = false;

  Mother* m = GetMother();
  Node* point = m ? m->kidPoint.Get() : nullptr;
  if (!point) return;
  Node& self = GetNode();
  const Vec3 p = point->Position();
  const float dist = glm::length(p - self.Position());
  Tweens::LookAt(self, p, 0.3f);
  auto mother = m->Self<Mother>();
  // The time grows with the distance, giving a steady pace: 5 units take 2 s. The target is read
  // once, so the kid does not follow a mother who moves meanwhile.
  Tweens::Move(self, p, dist * kReturnSecondsPerUnit).SetEase(Ease::Linear).OnComplete([mother] {
    if (Mother* mm = mother.Get()) mm->TakeKidBack();
  });
}
