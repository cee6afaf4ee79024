/*
 * Carries a baby from arms to seat with tweens of equal length, and tells the seat and the mother
 * once it has landed.
 */
#include "nursery/Baby.h"

#include "families/Mother.h"
#include "nursery/BabySeat.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerManager.h"

using engine::Ease;
using engine::Node;
using engine::Tweens;
using engine::Vec3;

void Baby::OnCreate() {
  mother = GetNode().GetComponentInParent<Mother>();
}

void Baby::Sit(BabySeat& seat) {
  Node& self = GetNode();
  self.SetParent(&seat.GetNode(), true);
  // Read after the re-parenting, so it is the start point in the seat's space.
  const Vec3 p = self.LocalPosition();
  Tweens::Scale(self, Vec3(1), kSitSeconds).SetEase(Ease::Linear);
  Vec3 seatEuler(0);
  if (Node* release = seat.babyReleasePoint.Get()) seatEuler = release->LocalEulerAngles();
  Tweens::LocalRotate(self, seatEuler, kSitSeconds).SetEase(Ease::Linear);
  engine::Handle<Baby> me = Self<Baby>();
  engine::Handle<BabySeat> seatHandle = seat.Self<BabySeat>();
  // From a local (2, 1, -1) the arc passes through (1, 0.5, -0.5) and ends at the origin.
  Tweens::LocalPath(self, {Vec3(p.x / 2, kArcHeight, p.z / 2), Vec3(0)}, kSitSeconds,
                    engine::PathType::CatmullRom)
      .SetEase(Ease::Linear)
      .OnComplete([me, seatHandle] {
        Baby* b = me.Get();
        BabySeat* s = seatHandle.Get();
        if (!b || !s) return;
        s->baby = me;
        if (Mother* m = b->mother.Get()) {
          // The seat had switched her steering off for the release turn.
          m->isLookingAt = true;
          if (PlayerManager* pm = PlayerManager::instance.Get()) m->target = pm->motherSpawnPoint;
        }
      });
}
