// PlayerManager: the controller on the player character, reached by every
// other part of the game through `instance`. It runs the character in the
// joystick's direction every physics step (sending the run and idle
// animation triggers), starts the game on the first drag, owns the wallet and
// its label, shows and sells the two upgrade levels (opening the upgrade
// panel while she stands on the board), and holds the carried-stack state
// and the play area's reference points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/core/ValueRange.h"

namespace engine {
class Animator;
class Image;
class Text;
class Joystick;
class Rigidbody;
class RectTransform;
}  // namespace engine

class Milk;
class Cookie;
class MilkMachine;
class CookieMachine;
class SupplyMachine;
class WasteBin;
class BuildingSite;

class PlayerManager : public engine::Component {
 public:
  static inline engine::Handle<PlayerManager> instance;

  float speed = 5;  // world units per second, at any joystick deflection
  int32_t money = 0;
  int32_t stackAmountLevel = 1;
  int32_t stackCollectSpeedLevel = 1;
  std::vector<engine::Handle<Milk>> collectedMilks;
  std::vector<engine::Handle<Cookie>> collectedCookies;
  float cookieCollectDuration = 1;
  float milkCollectDuration = 0.5f;
  // Reference points of the play area (scene values).
  engine::Handle<engine::Node> cafeteria;
  engine::Handle<engine::Node> cafeteriaPoint;
  engine::Handle<engine::Node> motherMainSpawnPoint;
  engine::Handle<engine::Node> motherSpawnPoint;
  engine::Handle<engine::Node> checkOutPoint;
  engine::Handle<engine::Node> paymentPoint;
  engine::Handle<engine::Node> stackPoint;
  engine::Handle<engine::RectTransform> worldCanvas;
  int32_t stackedAmount = 0;
  int32_t fedItems = 0;  // handed from the stack to a baby, at any seat, this scene
  engine::Handle<engine::Animator> anim;

  // Reads the wallet and both upgrade levels and shows them.
  void LoadResources();
  // Starts the game through the level manager unless it is under way, and
  // shrinks away the joystick's two hints.
  void CheckGameStart();
  // Adds to the wallet (negative takes away), writes "money" and shows it.
  // The sum stops at the ends of the 32-bit range instead of wrapping.
  void ChangeMoneyAmount(int32_t amount);
  // A banknote touched on the floor is hers from the touch: the saved wallet
  // counts it at once, so a reload in the 0.3 s before it arrives keeps it.
  // The wallet itself grows when it arrives (MoneyCollected).
  void MoneyTouched();
  void MoneyCollected();

  // Starts paying into `buildingSite`: one banknote at once, then one per
  // 0.1 s while the wallet has any and the site misses any (replaces a
  // routine paying elsewhere).
  void StartBuilding(BuildingSite& buildingSite);
  void StopBuilding();
  // The paying routine, not started. It ends once its site is gone or every
  // missing banknote has been sent.
  engine::Routine BuildEnum(engine::Handle<BuildingSite> buildingSite);

  // Start listener: on a run where the first-run tutorial has not yet run to
  // its end ("isTutorialShown" is 0), starts ShowTutorial.
  void OnStartGame();
  // The first-run tutorial: 1 s after the start the tutorial panel shows the
  // first instruction for 12 s, then nothing for 12 s, then the second for
  // 12 s; then the panel goes and "isTutorialShown" becomes 1.
  engine::Routine ShowTutorial();

  bool IsRunning() const { return isRunning; }

  // The upgrade panel: shown growing from nothing while the character stands
  // on the upgrade board, shrunk away and hidden when she leaves or presses
  // its close control. Either one takes over from the other mid-way.
  void OpenCharacterUpgradePanel();
  void CloseCharacterUpgradePanel();
  // Buys one level with the wallet, if it holds the price and the level is
  // below 5; shows, saves and uses the new level at once. Otherwise nothing.
  void UpgradeStackAmount();
  void UpgradeStackCollectSpeed();

  // Upgrade levels run 1..5; a stored level is read within them. Every figure
  // derived from a level (capacity, collect interval, price, bar fill) takes
  // it through this clamp too, so a level set by hand to 0, -3, 7 or 2^31-1
  // cannot give a collect interval of zero or less or a price that overflows.
  // What the developer key (A) adds to the wallet.
  static constexpr int32_t kDeveloperMoney = 1000;
  static constexpr int32_t kMaxUpgradeLevel = 5;
  static constexpr engine::ValueRange kUpgradeLevels{1, kMaxUpgradeLevel};
  static int32_t ClampedUpgradeLevel(int32_t level);
  // Banknotes for the level after `level` (15 x L + 10 of the clamped level).
  static int32_t UpgradePrice(int32_t level);
  // Items the carried stack holds at a stack amount level: 10 up to 18.
  static int32_t StackCapacity(int32_t level);
  // Seconds per item at a machine at a collect speed level: 0.9 down to 0.5.
  static float CollectInterval(int32_t level);
  // Price label text of an upgrade at `level`: the next level's price, or
  // "MAX" for 5 or more (the stored level, not the clamped one, decides).
  static std::string UpgradeCostText(int32_t level);

  // --- the carried stack ---
  // Items the carried stack holds now, milk and cookies together.
  int32_t StackCapacity() const { return StackCapacity(stackAmountLevel); }
  // Stops any milk collect routine and starts one bound to `milkMachine`
  // (its first step runs inside this call).
  void StartCollectingMilk(MilkMachine& milkMachine);
  void StopCollectingMilk();
  void StartCollectingCookie(CookieMachine& cookieMachine);
  void StopCollectingCookie();
  // Lays every carried item out again at the narrow spacing, in sibling order,
  // closing the gaps left by items fed from the middle of the stack.
  void RearrangeStacks();
  // Throws the top item into the bin every 0.2 s while the routine runs.
  void StartUsingWasteBin(WasteBin& wasteBin);
  void StopUsingWasteBin();

  // Local position of slot k when an item joins, and after a rearrangement.
  static engine::Vec3 JoinSlot(int32_t k) {
    return float(k) * engine::Vec3(-0.0773f, 0.0025f, -0.0518f);
  }
  static engine::Vec3 PackedSlot(int32_t k) {
    return float(k) * engine::Vec3(-0.06f, 0.002f, -0.04f);
  }
  // Resting local rotations of the carried kinds (Euler degrees).
  static constexpr engine::Vec3 kMilkRest{0, 0, 0};
  static constexpr engine::Vec3 kCookieRest{0, -35, 90};

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;

 private:
  // One purchase of the level `level`; false when it was refused.
  bool BuyUpgrade(int32_t& level, const engine::Handle<engine::Image>& bar,
                  const engine::Handle<engine::Text>& cost, const char* key);
  void SendUpper(const char* withoutStack);
  // Writes "money": the wallet and the banknotes on their way into it.
  void SaveMoney();
  engine::Routine CollectMilkEnum(engine::Handle<MilkMachine> milkMachine);
  engine::Routine CollectCookieEnum(engine::Handle<CookieMachine> cookieMachine);
  // The twin body of both collect routines; `interval` names the duration field.
  engine::Routine CollectEnum(engine::Handle<SupplyMachine> machine, const float* interval);
  engine::Routine UseWasteBinEnum(engine::Handle<WasteBin> wasteBin);

  engine::Handle<engine::Joystick> joystick;
  engine::Handle<engine::Rigidbody> rb;
  bool isRunning = false;
  engine::WaitForSeconds wasteBinWfs{0};  // the 0.2 s between two throws into the bin
  int32_t moneyOnTheWay = 0;  // touched banknotes not yet arrived: saved, not in `money`
  engine::RoutineHandle buildEnum;
  engine::RoutineHandle collectMilkEnum;
  engine::RoutineHandle collectCookieEnum;
  engine::RoutineHandle useWasteBinEnum;
};
