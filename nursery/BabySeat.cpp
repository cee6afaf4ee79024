/*
 * Runs a nursery seat as an endless loop of visits by one mother. Activate creates her once; after
 * that each walking step starts a tween whose completion calls the next step, from EnterNursery
 * through the release, the time away, the pick-up and the checkout to Rest, which starts over.
 * Feeding runs beside this in its own routine while the player stands at the seat, and the two
 * meet in the required and fed counters, which FixVerdict turns into the payment. A step that
 * finds an object it needs missing returns without naming a successor, and the loop stops there.
 */
#include "nursery/BabySeat.h"

#include <string>

#include "families/Mother.h"
#include "nursery/Baby.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/Cookie.h"
#include "player/Milk.h"
#include "player/PlayerManager.h"
#include "shell/GameStatistics.h"
#include "shell/SoundManager.h"

using engine::Ease;
using engine::Node;
using engine::Tweens;
using engine::Vec3;

namespace {
// An empty handle gives the world origin, so a walk to a missing point heads there.
Vec3 PositionOf(const engine::Handle<Node>& n) {
  return n ? n->Position() : Vec3(0);
}
float Distance(const Vec3& a, const Vec3& b) {
  return glm::length(a - b);
}
}  // namespace

// Binds a step into a callback that holds a handle, not a raw pointer: if the seat is destroyed
// during a tween, the chain ends instead of calling into it.
template <void (BabySeat::*step)()>
auto BabySeat::Then() {
  return [seat = Self<BabySeat>()] {
    if (BabySeat* s = seat.Get()) (s->*step)();
  };
}

// The delay holds back the move alone; the turn starts at once. `next` runs after `delay` plus
// `seconds`.
template <void (BabySeat::*next)()>
void BabySeat::TurnAndWalk(Node& m, const Vec3& to, float seconds, float delay) {
  Tweens::LookAt(m, to, kTurn).SetEase(Ease::Linear);
  Tweens::Move(m, to, seconds).SetEase(Ease::Linear).SetDelay(delay).OnComplete(Then<next>());
}

template <void (BabySeat::*next)()>
void BabySeat::TurnToSeat(Node& m) {
  Tweens::Rotate(m, babyReleaseEulerAngles, kReleaseTurn)
      .SetEase(Ease::Linear)
      .OnComplete(Then<next>());
}

// Cookies and milk are paid for separately. With 3 cookies and 2 milks needed and 3 and 1 fed, the
// cookie part is paid although Happy is false, so an angry mother can still leave money.
int32_t BabySeat::Banknotes(int32_t requiredCookie, int32_t fedCookie, int32_t requiredMilk,
                            int32_t fedMilk) {
  return (fedCookie >= requiredCookie ? kCookieBanknotes : 0) +
         (fedMilk >= requiredMilk ? kMilkBanknotes : 0);
}

bool BabySeat::Happy(int32_t requiredCookie, int32_t fedCookie, int32_t requiredMilk,
                     int32_t fedMilk) {
  return fedCookie >= requiredCookie && fedMilk >= requiredMilk;
}

void BabySeat::OnStart() {
  wfs = engine::WaitForSeconds{kFeedPeriod};
  StartRoutine(Activate());
}

// The names are plain trigger names, so a call that changes one half of the body passes it first
// and leaves `upper` null, as PickUp does.
void BabySeat::Trigger(const char* lower, const char* upper) {
  engine::Animator* a = motherAnim.Get();
  if (!a) return;
  a->SetTrigger(lower);
  if (upper) a->SetTrigger(upper);
}

// Child 0 of the panel is the milk need and child 1 the cookie need; ShowNeedCount uses the same
// order.
void BabySeat::SetNeedIcon(int child, bool shown) {
  if (engine::RectTransform* ui = babyUI.Get())
    if (Node* icon = ui->GetNode().Child(static_cast<size_t>(child))) icon->SetActive(shown);
}

void BabySeat::ShowNeedCount(int child, int32_t left) {
  engine::RectTransform* ui = babyUI.Get();
  Node* icon = ui ? ui->GetNode().Child(static_cast<size_t>(child)) : nullptr;
  if (!icon) return;
  if (engine::Text* t = icon->GetComponentInChildren<engine::Text>(true))
    t->text = std::to_string(left);
}

// ---------------------------------------------------------------- the cycle

engine::Routine BabySeat::Activate() {
  // The random wait spreads out the first arrivals of several seats.
  co_await engine::WaitForSeconds{GetWorld().GetRandom().Range(0.0f, kMaxFirstSpawn)};
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!pm || !pm->motherMainSpawnPoint) co_return;
  Node* m = GetWorld().Instantiate("mother", pm->motherMainSpawnPoint->Position(),
                                   engine::Quat(1, 0, 0, 0));
  if (!m) co_return;
  // Kept for all later visits: between them the mother is shrunk to nothing, not destroyed.
  motherTransform = m->GetHandle();
  mother = m->GetComponent<Mother>();
  motherAnim = m->GetComponentInChildren<engine::Animator>(true);
  // Mother::ReleaseBaby needs this link to know where the baby goes.
  if (Mother* mo = mother.Get()) mo->babySeat = Self<BabySeat>();
  EnterNursery();
}

void BabySeat::EnterNursery() {
  Node* m = motherTransform.Get();
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!m || !mother || !pm) return;
  // Clears the last visit's target so that her own steering doesn't turn her against the tween.
  mother->target = nullptr;
  const Vec3 spawn = PositionOf(pm->motherSpawnPoint);
  Tweens::Scale(*m, Vec3(1), kGrow).SetEase(Ease::OutBack);
  TurnAndWalk<&BabySeat::LeaveBabyToNursery>(*m, spawn, kLongWalk);
}

void BabySeat::LeaveBabyToNursery() {
  Node* m = motherTransform.Get();
  Node* release = babyReleasePoint.Get();
  if (!m || !mother || !release) return;
  // Paced by the distance to the seat itself, not to the release point.
  const float d = Distance(GetNode().Position(), m->Position());
  // On this leg the tween moves her while her own update does the turning, which needs both the
  // flag and the target.
  mother->isLookingAt = true;
  mother->target = release->GetHandle();
  const Vec3 to = release->Position() - m->Position();
  // Faces her the right way at once; the check avoids normalizing a zero vector when she already
  // stands on the point.
  if (glm::dot(to, to) > 1e-8f) m->SetForward(glm::normalize(to));
  m->SetLocalScale(Vec3(1));
  Trigger("LowerWalk", "UpperHold");
  // kPace is seconds per unit of distance, so twice the distance takes twice as long.
  Tweens::Move(*m, release->Position(), kPace * d)
      .SetEase(Ease::Linear)
      .OnComplete(Then<&BabySeat::TurnToRelease>());
}

void BabySeat::TurnToRelease() {
  Node* m = motherTransform.Get();
  if (!m || !mother) return;
  // The steering must be off before the turn to the fixed release angles, or it would pull her
  // back toward the target.
  mother->isLookingAt = false;
  Trigger("LowerHold", "UpperHold");
  TurnToSeat<&BabySeat::ReleaseBaby>(*m);
}

void BabySeat::ReleaseBaby() {
  Node* m = motherTransform.Get();
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!m || !mother || !pm) return;
  fedCookie = 0;
  fedMilk = 0;
  mother->ReleaseBaby();
  if (engine::RectTransform* ui = babyUI.Get()) ui->GetNode().SetActive(true);
  // Both icons may still be hidden from the last visit, where a met need switches its icon off.
  SetNeedIcon(0, true);
  SetNeedIcon(1, true);
  engine::Random& rnd = GetWorld().GetRandom();
  // The upper bound is left out of the draw, so the + 1 makes kMaxNeed itself possible.
  requiredCookie = rnd.Range(kMinNeed, kMaxNeed + 1);
  requiredMilk = rnd.Range(kMinNeed, kMaxNeed + 1);
  ShowNeedCount(0, requiredMilk);
  ShowNeedCount(1, requiredCookie);
  Trigger("LowerIdle", "UpperIdle");
  const Vec3 spawn = PositionOf(pm->motherSpawnPoint);
  engine::Handle<BabySeat> seat = Self<BabySeat>();
  // She stands idle through the pause and starts the walking animation when the move begins. Her
  // turn toward the entrance comes from Baby::Sit, which sets her target when the baby lands.
  Tweens::Move(*m, spawn, kPace * Distance(spawn, m->Position()))
      .SetEase(Ease::Linear)
      .SetDelay(kPauseAfterRelease)
      .OnStart([seat] {
        if (BabySeat* s = seat.Get()) s->Trigger("LowerWalk", "UpperWalk");
      })
      .OnComplete(Then<&BabySeat::WalkOut>());
}

void BabySeat::WalkOut() {
  Node* m = motherTransform.Get();
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!m || !mother || !pm) return;
  mother->target = nullptr;
  const Vec3 main = PositionOf(pm->motherMainSpawnPoint);
  TurnAndWalk<&BabySeat::GoAway>(*m, main, kLongWalk);
}

void BabySeat::GoAway() {
  Node* m = motherTransform.Get();
  if (!m || !mother) return;
  mother->target = nullptr;
  Tweens::Scale(*m, Vec3(0), kGrow).SetEase(Ease::InBack);
  // The baby stays in the seat during this random absence, and the player can go on feeding it.
  Invoke(
      [seat = Self<BabySeat>()] {
        if (BabySeat* s = seat.Get()) s->TakeBabyBack();
      },
      GetWorld().GetRandom().Range(kMinAway, kMaxAway));
}

// Starts the way back; the baby is lifted later, in PickUp.
void BabySeat::TakeBabyBack() {
  Node* m = motherTransform.Get();
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!m || !mother || !pm) return;
  Tweens::Scale(*m, Vec3(1), kGrow).SetEase(Ease::OutBack);
  mother->target = nullptr;
  const Vec3 spawn = PositionOf(pm->motherSpawnPoint);
  TurnAndWalk<&BabySeat::WalkToSeat>(*m, spawn, kLongWalk);
}

void BabySeat::WalkToSeat() {
  Node* m = motherTransform.Get();
  Node* release = babyReleasePoint.Get();
  if (!m || !mother || !release) return;
  mother->isLookingAt = true;
  mother->target = release->GetHandle();
  // Her arms are empty this time, so the upper half walks too, unlike on the way in.
  Trigger("LowerWalk", "UpperWalk");
  Tweens::Move(*m, release->Position(), kPace * Distance(release->Position(), m->Position()))
      .SetEase(Ease::Linear)
      .OnComplete(Then<&BabySeat::TurnToPickUp>());
}

void BabySeat::TurnToPickUp() {
  Node* m = motherTransform.Get();
  if (!m || !mother) return;
  mother->isLookingAt = false;
  Trigger("LowerIdle", "UpperIdle");
  TurnToSeat<&BabySeat::PickUp>(*m);
}

void BabySeat::PickUp() {
  Node* m = motherTransform.Get();
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!m || !mother || !pm) return;
  Trigger("UpperHold");
  // Starts the lift and returns at once. Checkout reads the verdict stored when the lift ends, so
  // the lift must be over before the walk below completes.
  TakeBabyFromChair();
  engine::Random& rnd = GetWorld().GetRandom();
  const float dx = rnd.Range(-0.5f, 1.0f);
  const float dz = rnd.Range(-1.0f, 0.5f);
  // Stops at a random spot near the checkout: offsets 0.5 and -0.5 turn (5, 0, 5) into (5.5, 0,
  // 4.5).
  const Vec3 spot = PositionOf(pm->checkOutPoint) + Vec3(dx, 0, dz);
  TurnAndWalk<&BabySeat::Checkout>(*m, spot, kPace * Distance(spot, m->Position()),
                                   kWaitBeforeCheckout);
}

void BabySeat::TakeBabyFromChair() {
  if (engine::RectTransform* ui = babyUI.Get()) ui->GetNode().SetActive(false);
  Baby* b = baby.Get();
  // The seat learns of its baby when the arc lands; before that the mother's own handle still
  // finds it.
  if (!b && mother) b = mother->baby.Get();
  Node* arms = mother ? mother->babyPoint.Get() : nullptr;
  if (!b || !arms) {
    // Nothing to lift: the visit is judged as it stands.
    FixVerdict();
    return;
  }
  Node& bn = b->GetNode();
  // Keeps the world pose, so the baby glides from the seat into the arms instead of jumping there.
  bn.SetParent(arms, true);
  Tweens::Scale(bn, Vec3(1), kLift).SetEase(Ease::Linear);
  Tweens::LocalRotate(bn, Vec3(0), kLift).SetEase(Ease::Linear);
  Tweens::LocalMove(bn, Vec3(0), kLift)
      .SetEase(Ease::Linear)
      .OnComplete(Then<&BabySeat::FixVerdict>());
}

void BabySeat::FixVerdict() {
  // Stored first, because the counters are cleared below and the payment comes later.
  verdictBanknotes = Banknotes(requiredCookie, fedCookie, requiredMilk, fedMilk);
  verdictHappy = Happy(requiredCookie, fedCookie, requiredMilk, fedMilk);
  // The unfed case is tested first: one item of either kind is enough to leave it.
  VrellTemplate::GameStatistics::AddDesignEvent(fedCookie + fedMilk == 0 ? "visit-unfed"
                                                : verdictHappy           ? "visit-happy"
                                                                         : "visit-angry");
  // Zero needs also close the feeding: fed < required is 0 < 0 until ReleaseBaby draws new ones.
  // Until this point, food given during the lift still counts.
  requiredCookie = 0;
  requiredMilk = 0;
  fedCookie = 0;
  fedMilk = 0;
  Trigger("LowerWalk", "UpperHold");
}

void BabySeat::Checkout() {
  Node* m = motherTransform.Get();
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!m || !mother || !pm) return;
  MakePayment();
  const Vec3 spawn = PositionOf(pm->motherSpawnPoint);
  TurnAndWalk<&BabySeat::Exit>(*m, spawn, kPace * Distance(spawn, m->Position()),
                               kWaitAfterPayment);
}

void BabySeat::Exit() {
  Node* m = motherTransform.Get();
  PlayerManager* pm = PlayerManager::instance.Get();
  if (!m || !mother || !pm) return;
  mother->target = nullptr;
  const Vec3 main = PositionOf(pm->motherMainSpawnPoint);
  TurnAndWalk<&BabySeat::Rest>(*m, main, kLongWalk);
}

void BabySeat::Rest() {
  Node* m = motherTransform.Get();
  if (!m || !mother) return;
  mother->target = nullptr;
  mother->isLookingAt = false;
  Tweens::Scale(*m, Vec3(0), kGrow).SetEase(Ease::InBack);
  // Closes the loop: the same mother comes in again after the rest.
  Invoke(
      [seat = Self<BabySeat>()] {
        if (BabySeat* s = seat.Get()) s->EnterNursery();
      },
      kRestBeforeNextVisit);
}

// ---------------------------------------------------------------- payment

void BabySeat::MakePayment() {
  Mother* m = mother.Get();
  if (!m) return;
  // Uses the stored verdict, as the counters it came from are already zero.
  m->ShowEmojis(verdictHappy);
  if (VrellTemplate::SoundManager* s = VrellTemplate::SoundManager::instance.Get())
    s->Play(verdictHappy ? "happy" : "angry");
  StartRoutine(ClearEmojis());
  if (verdictBanknotes > 0) m->ThrowBanknotes(verdictBanknotes);
}

engine::Routine BabySeat::ClearEmojis() {
  co_await engine::WaitForSeconds{kEmojiSeconds};
  // She is looked up after the wait, so a mother destroyed meanwhile is skipped.
  if (Mother* m = mother.Get()) m->RemoveEmojis();
}

// ---------------------------------------------------------------- feeding

void BabySeat::OnTriggerEnter(Node& other) {
  if (!other.CompareTag("Player")) return;
  // A new entry replaces the running routine; two at once would feed at double speed. The feeding
  // period also starts afresh.
  if (feedBabyEnum) StopRoutine(feedBabyEnum);
  feedBabyEnum = StartRoutine(FeedBabyEnum());
}

void BabySeat::OnTriggerExit(Node& other) {
  if (!other.CompareTag("Player")) return;
  if (feedBabyEnum) StopRoutine(feedBabyEnum);
}

engine::Routine BabySeat::FeedBabyEnum() {
  for (;;) {
    // The wait comes first, so stepping in and straight out feeds nothing. After it, one round
    // gives at most one cookie and one milk.
    co_await wfs;
    PlayerManager* pm = PlayerManager::instance.Get();
    if (!pm) continue;
    const Vec3 food = PositionOf(foodPoint);
    if (fedCookie < requiredCookie && !pm->collectedCookies.empty()) {
      // Counted before the item is sent off, so the shown number doesn't wait for it to arrive.
      FeedCookie();
      if (Cookie* c = pm->collectedCookies.back().Get()) c->Feed(food);
    }
    if (fedMilk < requiredMilk && !pm->collectedMilks.empty()) {
      FeedMilk();
      if (Milk* m = pm->collectedMilks.back().Get()) m->Feed(food);
    }
    // Runs once per round, after both kinds were handled, whether or not something was fed.
    pm->RearrangeStacks();
  }
}

// With 3 required, the second cookie shows 1 left and the third hides the icon.
void BabySeat::FeedCookie() {
  ++fedCookie;
  ShowNeedCount(1, requiredCookie - fedCookie);
  if (fedCookie >= requiredCookie) SetNeedIcon(1, false);
}

// Works like FeedCookie on the milk icon. The caller checks that milk is still needed, so the
// count left doesn't drop below zero.
void BabySeat::FeedMilk() {
  ++fedMilk;
  ShowNeedCount(0, requiredMilk - fedMilk);
  if (fedMilk >= requiredMilk) SetNeedIcon(0, false);
}
