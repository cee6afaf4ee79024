/*
 * Runs the player's character: movement by joystick, money, upgrades, the carried stack, and the
 * work at building sites, supply machines and the waste bin. OnStart finds the parts it needs and
 * loads money and levels before it listens for the level's start; a push of the joystick, seen in
 * OnFixedUpdate, starts a level that is not yet active. Each station has a start and stop pair
 * around one kept routine, which looks the station up again after each wait. The routines and the
 * animation triggers share stackedAmount, and changes of money go through ChangeMoneyAmount, which
 * saves and shows the new sum.
 */
#include "player/PlayerManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "economy/BuildingSite.h"
#include "economy/Money.h"
#include "platform/anim/Animator.h"
#include "platform/core/Singleton.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "player/Cookie.h"
#include "player/Milk.h"
#include "player/WasteBin.h"
#include "shell/GameStatistics.h"
#include "shell/LevelManager.h"
#include "shell/SoundManager.h"
#include "shell/Sparkle.h"
#include "shell/TutorialPanel.h"
#include "shell/UIManager.h"
#include "supplies/CookieMachine.h"
#include "supplies/MilkMachine.h"

using VrellTemplate::LevelManager;
using VrellTemplate::TutorialPanel;
using VrellTemplate::UIManager;

namespace {
// A label that is gone is skipped, so callers need not check that the screen still exists.
void SetText(const engine::Handle<engine::Text>& label, const std::string& s) {
  if (engine::Text* t = label.Get()) t->text = s;
}

void ShowProgress(const engine::Handle<engine::Image>& image, int32_t level) {
  engine::Image* img = image.Get();
  if (!img) return;
  const int32_t l = PlayerManager::ClampedUpgradeLevel(level);
  // The levels divide the bar into quarters: level 1 shows it empty, level 3 half full and level 5
  // full.
  engine::UiTweens::Fill(*img, static_cast<float>(l - 1) * 0.25f, 0.4f)
      .SetEase(engine::Ease::Linear);
}
}  // namespace

void PlayerManager::OnCreate() {
  engine::RegisterSceneSingleton(instance, *this);
}

void PlayerManager::OnStart() {
  anim = GetNode().GetComponentInChildren<engine::Animator>();
  if (UIManager* ui = UIManager::instance.Get())
    joystick = ui->GetNode().GetComponentInChildren<engine::Joystick>();
  rb = GetNode().GetComponent<engine::Rigidbody>();
  wasteBinWfs = engine::WaitForSeconds{0.2f};
  LoadResources();
  if (LevelManager* level = LevelManager::instance.Get()) {
    // The listener holds a handle instead of this, so an event that comes after the player is gone
    // does nothing.
    engine::Handle<PlayerManager> self = Self<PlayerManager>();
    level->startEvent.AddListener(*this, [self] {
      if (self) self->OnStartGame();
    });
  }
}

void PlayerManager::OnStartGame() {
  if (GetWorld().GetStore().GetInt("isTutorialShown", 0) == 0) StartRoutine(ShowTutorial());
}

engine::Routine PlayerManager::ShowTutorial() {
  // The panel is looked up at every step: the routine outlives no scene, but
  // the screen may be rebuilt under it.
  auto panel = [] {
    UIManager* ui = UIManager::instance.Get();
    return ui ? ui->tutorialPanel.Get() : nullptr;
  };
  // Capturing panel by reference holds across the waits, because both lambdas live in the
  // coroutine's own frame.
  auto say = [&panel](const char* line) {
    if (TutorialPanel* p = panel()) SetText(p->instruction, line);
  };
  co_await engine::WaitForSeconds{1};
  if (TutorialPanel* p = panel()) p->Active(true);
  say("COLLECT COOKIE AND MILK TO FEED BABIES");
  co_await engine::WaitForSeconds{12};
  say("");
  co_await engine::WaitForSeconds{12};
  say("COLLECT MONEY TO UNLOCK NEW AREAS");
  co_await engine::WaitForSeconds{12};
  if (TutorialPanel* p = panel()) p->Active(false);
  // Stored only at the end, 37 seconds after the start (1 + 3 * 12), so a tutorial cut short
  // begins again at a later level start.
  GetWorld().GetStore().SetInt("isTutorialShown", 1);
}

int32_t PlayerManager::ClampedUpgradeLevel(int32_t level) {
  return std::clamp<int32_t>(level, 1, kMaxUpgradeLevel);
}

int32_t PlayerManager::UpgradePrice(int32_t level) {
  // Level 1 costs 25 to leave, level 4 costs 70.
  return 15 * ClampedUpgradeLevel(level) + 10;
}

int32_t PlayerManager::StackCapacity(int32_t level) {
  // Level 1 carries 10 items, level 5 carries 18.
  return 2 * ClampedUpgradeLevel(level) + 8;
}

float PlayerManager::CollectInterval(int32_t level) {
  // Seconds between two items: 0.9 at level 1, down to 0.5 at level 5. The clamp keeps the
  // interval above zero for any stored level.
  return 1.0f + static_cast<float>(ClampedUpgradeLevel(level)) * -0.1f;
}

std::string PlayerManager::UpgradeCostText(int32_t level) {
  return level < kMaxUpgradeLevel ? std::to_string(UpgradePrice(level)) : std::string("MAX");
}

// The numbers are loaded whether or not there is a UIManager; only the labels and bars depend on
// it.
void PlayerManager::LoadResources() {
  engine::Store& store = GetWorld().GetStore();
  UIManager* ui = UIManager::instance.Get();
  money = store.GetInt("money", 0, engine::ValueRange::AtLeast(0));
  if (ui) SetText(ui->txtCollectedMoney, std::to_string(money));

  stackAmountLevel = store.GetInt("stackAmountLevel", 1, kUpgradeLevels);
  if (ui) {
    ShowProgress(ui->stackAmountProgressImage, stackAmountLevel);
    SetText(ui->stackAmountUpgradeCost, UpgradeCostText(stackAmountLevel));
  }
  stackCollectSpeedLevel = store.GetInt("stackCollectSpeedLevel", 1, kUpgradeLevels);
  if (ui) {
    ShowProgress(ui->collectSpeedProgressImage, stackCollectSpeedLevel);
    SetText(ui->collectSpeedUpgradeCost, UpgradeCostText(stackCollectSpeedLevel));
  }
  const float interval = CollectInterval(stackCollectSpeedLevel);
  // Milk and cookies share one speed level, so both intervals are set together here and in
  // UpgradeStackCollectSpeed.
  cookieCollectDuration = interval;
  milkCollectDuration = interval;
}

void PlayerManager::OpenCharacterUpgradePanel() {
  UIManager* ui = UIManager::instance.Get();
  engine::RectTransform* panel = ui ? ui->characterUpgradePanel.Get() : nullptr;
  if (!panel) return;
  engine::Node& n = panel->GetNode();
  n.SetActive(true);
  // A close still under way would go on shrinking the panel and then deactivate it, so its tweens
  // are killed before the growth starts.
  engine::Tweens::Kill(n);
  engine::Tweens::Scale(n, engine::Vec3(1), 0.4f).SetEase(engine::Ease::OutBack);
}

void PlayerManager::CloseCharacterUpgradePanel() {
  UIManager* ui = UIManager::instance.Get();
  engine::RectTransform* panel = ui ? ui->characterUpgradePanel.Get() : nullptr;
  if (!panel) return;
  engine::Node& n = panel->GetNode();
  engine::Tweens::Kill(n);
  // The panel may be destroyed during the 0.4 s shrink, so the completion checks a handle.
  // Deactivating waits until then to keep the shrink visible.
  engine::Handle<engine::Node> h = n.GetHandle();
  engine::Tweens::Scale(n, engine::Vec3(0), 0.4f).SetEase(engine::Ease::InBack).OnComplete([h] {
    if (h) h->SetActive(false);
  });
}

// Refuses at the top level or without enough money, and then changes nothing. Otherwise it raises
// the caller's level in place, redraws the bar and cost, takes the price and stores the level
// under `key`. With 30 money at level 1 the price is 25: the level becomes 2, 5 money is left and
// the label reads 40.
bool PlayerManager::BuyUpgrade(int32_t& level, const engine::Handle<engine::Image>& bar,
                               const engine::Handle<engine::Text>& cost, const char* key) {
  // A stored level of 5 or more is at the top, however far beyond it.
  if (level >= kMaxUpgradeLevel || money < UpgradePrice(level)) return false;
  // Taken before the level rises; afterwards UpgradePrice would give the price of the next step.
  const int32_t price = UpgradePrice(level);
  // Clamping first makes a level below 1 count as 1, matching the price just computed, so the
  // purchase leads to level 2.
  level = ClampedUpgradeLevel(level) + 1;
  if (engine::Image* img = bar.Get()) engine::Tweens::Kill(*img);
  ShowProgress(bar, level);
  SetText(cost, UpgradeCostText(level));
  ChangeMoneyAmount(-price);
  GetWorld().GetStore().SetInt(key, level);
  if (VrellTemplate::SoundManager* s = VrellTemplate::SoundManager::instance.Get()) s->Play("buy");
  // The level bar pops and stars burst round the nanny.
  if (engine::Image* img = bar.Get())
    if (engine::Node* back = img->GetNode().Parent()) {  // the bar behind the fill
      // A pop left over from a quick earlier purchase is ended first, so two scale tweens do not
      // pull on the same node.
      engine::Tweens::Kill(*back);
      back->SetLocalScale(engine::Vec3(1.12f));
      engine::Tweens::Scale(*back, engine::Vec3(1), 0.3f).SetEase(engine::Ease::OutBack);
    }
  VrellTemplate::Sparkle::Burst(GetWorld(), GetNode().Position() + engine::Vec3(0, 1.2f, 0));
  return true;
}

void PlayerManager::UpgradeStackAmount() {
  UIManager* ui = UIManager::instance.Get();
  // Without a UIManager empty handles are passed, and the purchase goes through with nothing to
  // redraw.
  BuyUpgrade(stackAmountLevel, ui ? ui->stackAmountProgressImage : engine::Handle<engine::Image>{},
             ui ? ui->stackAmountUpgradeCost : engine::Handle<engine::Text>{}, "stackAmountLevel");
}

void PlayerManager::UpgradeStackCollectSpeed() {
  UIManager* ui = UIManager::instance.Get();
  // The intervals below are recomputed only after a successful purchase.
  if (!BuyUpgrade(stackCollectSpeedLevel,
                  ui ? ui->collectSpeedProgressImage : engine::Handle<engine::Image>{},
                  ui ? ui->collectSpeedUpgradeCost : engine::Handle<engine::Text>{},
                  "stackCollectSpeedLevel"))
    return;
  cookieCollectDuration = CollectInterval(stackCollectSpeedLevel);
  milkCollectDuration = CollectInterval(stackCollectSpeedLevel);
}

void PlayerManager::CheckGameStart() {
  LevelManager* level = LevelManager::instance.Get();
  // OnFixedUpdate calls this at every step with joystick input, so it must return at once while
  // the level is active.
  if (!level || level->isGameActive) return;
  level->StartGame();
  engine::Joystick* stick = joystick.Get();
  if (!stick) return;
  // Both hints are found before either goes, so each tween removes its own.
  engine::Node* hints[2] = {stick->GetNode().Child(1), stick->GetNode().Child(2)};
  for (engine::Node* hint : hints) {
    if (!hint) continue;
    engine::Handle<engine::Node> h = hint->GetHandle();
    engine::Tweens::Scale(*hint, engine::Vec3(0), 0.7f)
        .SetEase(engine::Ease::InBack)
        .OnComplete([h] {
          if (h) h->Destroy();
        });
  }
}

void PlayerManager::ChangeMoneyAmount(int32_t amount) {
  // Added in 64 bits and clamped to the 32-bit range, so a gain at 2147483647 stays there instead
  // of overflowing.
  const int64_t sum = static_cast<int64_t>(money) + amount;
  money = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
  SaveMoney();
  if (UIManager* ui = UIManager::instance.Get())
    SetText(ui->txtCollectedMoney, std::to_string(money));
}

// Counts a note as the player's from the touch on, before it has arrived. Each call is meant to be
// matched by a later MoneyCollected, which moves the note from the count into money.
void PlayerManager::MoneyTouched() {
  ++moneyOnTheWay;
  SaveMoney();
}

void PlayerManager::MoneyCollected() {
  // The count drops before money rises, so the sum saved by ChangeMoneyAmount stays the same: 10 +
  // 2 becomes 11 + 1. The check keeps an arrival without a touch from driving the count below
  // zero.
  if (moneyOnTheWay > 0) --moneyOnTheWay;
  ChangeMoneyAmount(1);
}

void PlayerManager::SaveMoney() {
  // Notes in flight are saved as if they had arrived, so leaving the game meanwhile does not lose
  // them. With 10 shown and 2 on the way the store holds 12.
  const int64_t saved = static_cast<int64_t>(money) + moneyOnTheWay;
  GetWorld().GetStore().SetInt(
      "money", static_cast<int32_t>(std::min<int64_t>(saved, std::numeric_limits<int32_t>::max())));
}

void PlayerManager::StartBuilding(BuildingSite& buildingSite) {
  // Only one building routine may run: a second one beside it would send notes at twice the pace.
  if (buildEnum) StopRoutine(buildEnum);
  buildEnum = StartRoutine(BuildEnum(buildingSite.Self<BuildingSite>()));
}

void PlayerManager::StopBuilding() {
  if (buildEnum) StopRoutine(buildEnum);
}

// Sends one banknote every 0.1 s while there is money, about ten a second. With no money it keeps
// waiting rather than ending, so money that comes in while she stands there is sent on without a
// new StartBuilding.
engine::Routine PlayerManager::BuildEnum(engine::Handle<BuildingSite> buildingSite) {
  const engine::WaitForSeconds wait{0.1f};
  for (;;) {
    // A site removed under the character is never touched again.
    BuildingSite* site = buildingSite.Get();
    // Every missing banknote is on its way: done, also when the site's own stop
    // came while this routine's first step ran (before its handle was kept).
    // An upgrade that resets the price waits for her next step on the pad.
    if (!site || site->sentMoney >= site->requiredMoney) co_return;
    if (money > 0) {
      const engine::Vec3 at = GetNode().Position() + Money::kSenderOffset;
      engine::Node* note =
          GetWorld().Instantiate("money", at, engine::QuatFromEuler(Money::kSpawnEuler));
      // When no note with a Money component could be made, nothing is charged and the site is told
      // nothing; the next pass tries again.
      if (Money* m = note ? note->GetComponent<Money>() : nullptr) {
        m->Build(*site);
        // Charged as it leaves.
        ChangeMoneyAmount(-1);
        site->SendMoney();
      }
    }
    co_await wait;
  }
}

void PlayerManager::OnUpdate() {
  if (GetWorld().GetInput().GetKeyDown(engine::Key::A)) {
    ChangeMoneyAmount(kDeveloperMoney);
    // Counted, so a recorded play that used the key still balances its money.
    VrellTemplate::GameStatistics::AddDesignEvent("developer-money");
  }
}

void PlayerManager::SendUpper(const char* withoutStack) {
  // Carrying wins over the caller's pose: with items in the stack the arms hold them, whether the
  // legs run or stand.
  if (engine::Animator* a = anim.Get())
    a->SetTrigger(stackedAmount != 0 ? "UpperHold" : withoutStack);
}

void PlayerManager::OnFixedUpdate() {
  engine::Joystick* stick = joystick.Get();
  const engine::Vec2 d = stick ? stick->Direction() : engine::Vec2(0);
  engine::Rigidbody* body = rb.Get();
  // The squared length is compared, so this means a stick within 0.00001 of its centre. It also
  // keeps a zero vector away from normalize below, which would give NaN.
  if (glm::dot(d, d) < 1e-10f) {
    if (body) body->velocity = engine::Vec3(0);
    // Triggers are sent only when running starts or stops, not at every fixed step.
    if (isRunning) {
      isRunning = false;
      if (engine::Animator* a = anim.Get()) a->SetTrigger("LowerIdle");
      SendUpper("UpperIdle");
    }
    return;
  }
  CheckGameStart();
  if (!isRunning) {
    isRunning = true;
    if (engine::Animator* a = anim.Get()) a->SetTrigger("LowerRun");
    SendUpper("UpperRun");
  }
  // The stick's y becomes world z. Normalizing makes the speed independent of how far the stick is
  // pushed: (0.3, 0.4) gives the direction (0.6, 0, 0.8).
  const engine::Vec3 v = glm::normalize(engine::Vec3(d.x, 0, d.y));
  GetNode().SetForward(v);
  if (body) body->velocity = v * speed;
}

// ---------------------------------------------------------------- the carried stack

void PlayerManager::StartCollectingMilk(MilkMachine& milkMachine) {
  // Milk and cookies keep separate routine handles, so restarting or stopping one leaves the other
  // running.
  if (collectMilkEnum) StopRoutine(collectMilkEnum);
  collectMilkEnum = StartRoutine(CollectMilkEnum(milkMachine.Self<MilkMachine>()));
}

void PlayerManager::StopCollectingMilk() {
  if (collectMilkEnum) StopRoutine(collectMilkEnum);
}

void PlayerManager::StartCollectingCookie(CookieMachine& cookieMachine) {
  if (collectCookieEnum) StopRoutine(collectCookieEnum);
  collectCookieEnum = StartRoutine(CollectCookieEnum(cookieMachine.Self<CookieMachine>()));
}

void PlayerManager::StopCollectingCookie() {
  if (collectCookieEnum) StopRoutine(collectCookieEnum);
}

engine::Routine PlayerManager::CollectMilkEnum(engine::Handle<MilkMachine> milkMachine) {
  return CollectEnum(milkMachine, &milkCollectDuration);
}

engine::Routine PlayerManager::CollectCookieEnum(engine::Handle<CookieMachine> cookieMachine) {
  return CollectEnum(cookieMachine, &cookieCollectDuration);
}

// The loop behind both kinds of machine. It collects first and waits afterwards, so the first item
// comes at once. `interval` points to the player's own field rather than holding a copy of its
// value.
engine::Routine PlayerManager::CollectEnum(engine::Handle<SupplyMachine> machine,
                                           const float* interval) {
  for (;;) {
    SupplyMachine* m = machine.Get();
    if (!m) co_return;
    // A full stack skips the collecting but not the wait, so the routine carries on by itself once
    // there is room again.
    if (stackedAmount < StackCapacity()) {
      if (stackedAmount == 0)
        if (engine::Animator* a = anim.Get()) a->SetTrigger("UpperHold");
      m->Collect();
      // The bar shows the coming wait: emptied now, it fills evenly over the same interval the
      // routine is about to sleep.
      if (engine::Image* bar = m->collectSlider.Get()) {
        engine::Tweens::Kill(*bar);
        bar->SetFillAmount(0);
        engine::UiTweens::Fill(*bar, 1, *interval).SetEase(engine::Ease::Linear);
      }
    }
    // Read afresh each step: an upgrade bought meanwhile counts from the next wait.
    co_await engine::WaitForSeconds{*interval};
  }
}

// Closes gaps after an item has left: the order of the stack point's children is the order of the
// slots, so child 0 slides to slot 0, child 1 to slot 1 and so on.
void PlayerManager::RearrangeStacks() {
  engine::Node* stack = stackPoint.Get();
  if (!stack) return;
  const std::vector<engine::Node*> items = stack->Children();
  for (size_t i = 0; i < items.size(); ++i) {
    engine::Node& item = *items[i];
    // An item may still be sliding to its former slot. Its tweens must be killed before the new
    // ones are made, since a later kill would end those too.
    engine::Tweens::Kill(item);
    engine::Tweens::LocalMove(item, PackedSlot(static_cast<int32_t>(i)), 0.25f)
        .SetEase(engine::Ease::Linear);
    engine::Tweens::LocalRotate(item, item.CompareTag("Milk") ? kMilkRest : kCookieRest, 0.5f)
        .SetEase(engine::Ease::Linear);
  }
}

// ---------------------------------------------------------------- the waste bin

void PlayerManager::StartUsingWasteBin(WasteBin& wasteBin) {
  if (useWasteBinEnum) StopRoutine(useWasteBinEnum);
  useWasteBinEnum = StartRoutine(UseWasteBinEnum(wasteBin.Self<WasteBin>()));
}

void PlayerManager::StopUsingWasteBin() {
  if (useWasteBinEnum) StopRoutine(useWasteBinEnum);
}

// Throws away one item every 0.2 s from the top down, starting at once. An empty stack does not
// end it; it runs until StopUsingWasteBin or until the bin is gone.
engine::Routine PlayerManager::UseWasteBinEnum(engine::Handle<WasteBin> wasteBin) {
  for (;;) {
    WasteBin* bin = wasteBin.Get();
    if (!bin) co_return;
    engine::Node* stack = stackPoint.Get();
    // Items join as the last child, so the last child is the top. FlyAway detaches it, and the
    // next pass finds the one below.
    engine::Node* top =
        stack && stack->ChildCount() != 0 ? stack->Child(stack->ChildCount() - 1) : nullptr;
    engine::Node* trash = bin->trashPoint.Get();
    // Both the count and the node are checked, because they are kept separately and the count must
    // not fall below zero.
    if (stackedAmount > 0 && top && trash) {
      // The slide into the stack, if still running, is left to run.
      CarriedItem::FlyAway(*top, trash->Position(), false, "bin");
      VrellTemplate::GameStatistics::AddDesignEvent("item-binned");
      // The node still exists at this point, as FlyAway destroys it only after the flight and the
      // shrinking, so its kind can be looked up to take it off the right list.
      if (Milk* milk = top->GetComponent<Milk>())
        milk->RemoveFromList(*this);
      else if (Cookie* cookie = top->GetComponent<Cookie>())
        cookie->RemoveFromList(*this);
      stackedAmount -= 1;
    }
    co_await wasteBinWfs;
  }
}
