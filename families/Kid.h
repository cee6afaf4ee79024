// Kid: the component on every kid character. A playground spawns it with its
// mother; once she lets it go at the playground entrance it runs its own
// cycle: walks its slot's path one or two times (pausing at every waypoint
// with an idle), walks to the cafeteria, takes a tray at the serving point,
// sits at the first free seat and eats, sends for its mother, and walks back
// to her when she calls. The kid's mother is entry `playgroundIndex` of its
// playground's `mothers`.
//
// When every cafeteria seat is taken the kid stays at the serving point with
// its tray and looks for a free seat again every second, so its family's cycle
// never stalls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"

namespace engine {
class Animator;
}

class Playground;
class Mother;

class Kid : public engine::Component {
 public:
  static constexpr float kPassSeconds = 8;       // one pass of the path, whatever its length
  static constexpr float kSeatRetrySeconds = 1;  // seat search again while the cafeteria is full
  static constexpr float kReturnSecondsPerUnit = 0.4f;  // the walk back to the mother

  bool isDebugActive = false;                  // writes four progress lines to the debug log
  engine::Handle<Playground> playground;       // set by StartPlaying
  engine::Handle<engine::Node> tabledotPoint;  // where the tray sits in the kid's hands
  engine::Handle<engine::Node> tabledot;       // the tray
  int32_t playgroundIndex = 0;                 // slot in the playground; set by StartPlaying
  bool isKidEatingOrPlaying = false;           // from StartPlaying until ReturnToMother

  // Walks to the first waypoint of the slot's path and plays it. Called by the
  // mother when she lets the kid go.
  void StartPlaying(Playground& playground, int32_t playgroundIndex);
  // The path tween's waypoint report; the index is ignored.
  void OnWaypointChange(int32_t wayPoint);
  // The pause at a waypoint: an idle for 2 to 5 s, then walking on.
  engine::Routine DelayMoveTween();
  // Ends playing: to the entrance, to the serving point, the tray, a seat, the meal.
  void MoveToCafeteria();
  // Sends for the mother 6 to 10 s after sitting down.
  engine::Routine ActivateMotherToTakeKidBack();
  // Walks to the mother's kid point; called by the mother when she calls it.
  void ReturnToMother();

  // --- state, for tests ---
  const engine::Tween& MoveTween() const { return moveTween; }
  bool IsWaitingForSeat() const { return waitingForSeat; }
  // The kid's mother (through its playground), or null.
  Mother* GetMother() const;

 protected:
  void OnStart() override;

 private:
  void PlayPath();
  void TakeTray();
  // The first seat whose anchor is free, or null.
  engine::Node* FindFreeSeatAnchor() const;
  void SitAt(engine::Node& anchor);
  engine::Routine WaitForSeatEnum();
  void Trigger(const std::string& name);

  engine::Handle<engine::Animator> anim;
  engine::Tween moveTween;  // the path tween through the playground
  bool waitingForSeat = false;
};
