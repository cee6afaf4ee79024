// BabySeat: a nursery seat. It owns one mother and her baby for its whole
// life and drives their cycle for ever: the mother walks in from the main
// spawn point, leaves the baby in the seat (which draws 1 to 3 cookies and 1
// to 3 milk bottles of need and shows the need icons), walks away, comes back
// 12 to 15 s later, lifts the baby (the visit's verdict is fixed then), pays
// at the checkout and walks out. Each step is a tween of the mother's node
// whose completion starts the next; the seat sends her animation triggers.
//
// While the player stands in the seat's trigger volume the feeding routine
// hands over, every 0.1 s, the last cookie and the last milk bottle of the
// carried lists as the needs dictate. Payment: 2 banknotes when the cookies
// were met plus 1 when the milk was; happy faces only when both were.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"

namespace engine {
class Animator;
class RectTransform;
}  // namespace engine

class Baby;
class Mother;

class BabySeat : public engine::Component {
 public:
  engine::Handle<Baby> baby;  // set by the baby when it has landed in the seat
  // Need icons over the seat: child 0 the milk icon, child 1 the cookie icon.
  engine::Handle<engine::RectTransform> babyUI;
  // Where the mother stands to leave or lift the baby; its local Euler angles
  // are also the baby's local rotation in the seat.
  engine::Handle<engine::Node> babyReleasePoint;
  engine::Handle<engine::Node> foodPoint;  // where fed items fly
  engine::Vec3 babyReleaseEulerAngles{0};  // world rotation of the mother at the release point
  engine::Handle<Mother> mother;
  engine::Handle<engine::Node> motherTransform;  // the mother's node; her tweens act on it
  engine::Handle<engine::Animator> motherAnim;
  engine::WaitForSeconds wfs{0};  // the feeding routine's 0.1 s period
  int32_t requiredCookie = 0;     // 1 to 3 while a baby sits, 0 otherwise
  int32_t requiredMilk = 0;
  int32_t fedCookie = 0;
  int32_t fedMilk = 0;
  engine::RoutineHandle feedBabyEnum;

  // --- timings (seconds) and walking pace (seconds per unit) ---
  static constexpr float kFeedPeriod = 0.1f;
  static constexpr float kMaxFirstSpawn = 2;
  static constexpr float kLongWalk = 7;  // between the main spawn point and the entrance
  static constexpr float kPace = 0.3f;
  static constexpr float kGrow = 0.5f;
  static constexpr float kTurn = 0.3f;
  static constexpr float kReleaseTurn = 0.25f;
  static constexpr float kPauseAfterRelease = 1;
  static constexpr float kMinAway = 12, kMaxAway = 15;
  static constexpr float kLift = 0.4f;
  static constexpr float kWaitBeforeCheckout = 0.9f;
  static constexpr float kWaitAfterPayment = 0.2f;
  static constexpr float kRestBeforeNextVisit = 2;
  static constexpr float kEmojiSeconds = 3;
  static constexpr int kMinNeed = 1, kMaxNeed = 3;
  static constexpr int kCookieBanknotes = 2, kMilkBanknotes = 1;

  // The start routine: after 0 to 2 s spawns the mother and starts her walk-in.
  engine::Routine Activate();
  // --- the steps of the cycle ---
  void EnterNursery();
  void LeaveBabyToNursery();
  void TakeBabyBack();
  void TakeBabyFromChair();
  void MakePayment();
  // Removes the mother's emojis 3 s after the payment.
  engine::Routine ClearEmojis();
  // Runs until stopped: every 0.1 s feeds at most one cookie and one bottle.
  engine::Routine FeedBabyEnum();
  void FeedCookie();
  void FeedMilk();

  // The verdict of the visit being paid: fixed when the baby reaches her arms.
  int32_t PendingBanknotes() const { return verdictBanknotes; }
  bool PendingHappy() const { return verdictHappy; }
  // Banknotes and mood from a visit's counters.
  static int32_t Banknotes(int32_t requiredCookie, int32_t fedCookie, int32_t requiredMilk,
                           int32_t fedMilk);
  static bool Happy(int32_t requiredCookie, int32_t fedCookie, int32_t requiredMilk,
                    int32_t fedMilk);

 protected:
  void OnStart() override;
  void OnTriggerEnter(engine::Node& other) override;
  void OnTriggerExit(engine::Node& other) override;

 private:
  // The continuations of the steps, started by tween completions.
  void TurnToRelease();
  void ReleaseBaby();
  void WalkOut();
  void GoAway();
  void WalkToSeat();
  void TurnToPickUp();
  void PickUp();
  void Checkout();
  void Exit();
  void Rest();
  void FixVerdict();
  void Trigger(const char* lower, const char* upper = nullptr);
  void SetNeedIcon(int child, bool shown);
  // The icon's count label, if it has one: what is still to be fed.
  void ShowNeedCount(int child, int32_t left);
  // A tween completion that runs `step` on this seat while it lives.
  template <void (BabySeat::*step)()>
  auto Then();
  // The mother faces `to` and walks there in `seconds` (after `delay`), then `next`.
  template <void (BabySeat::*next)()>
  void TurnAndWalk(engine::Node& m, const engine::Vec3& to, float seconds, float delay = 0);
  // The mother turns to the seat's release angles, then `next`.
  template <void (BabySeat::*next)()>
  void TurnToSeat(engine::Node& m);

  int32_t verdictBanknotes = 0;
  bool verdictHappy = false;
};
