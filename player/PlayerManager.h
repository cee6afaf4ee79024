// PlayerManager: the controller on the player character, reached by every
// other part of the game through `instance`. It runs the character in the
// joystick's direction every physics step (sending the run and idle
// animation triggers), starts the game on the first drag, owns the wallet and
// its label, shows the two upgrade levels, and holds the carried-stack state
// and the play area's reference points.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"

namespace engine {
class Animator;
class Joystick;
class Rigidbody;
class RectTransform;
}  // namespace engine

class Milk;
class Cookie;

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
  engine::Handle<engine::Animator> anim;

  // Reads the wallet and both upgrade levels and shows them.
  void LoadResources();
  // Starts the game through the level manager unless it is under way, and
  // shrinks away the joystick's two hints.
  void CheckGameStart();
  // Adds to the wallet (negative takes away), writes "money" and shows it.
  void ChangeMoneyAmount(int32_t amount);

  // Start listener: on a run where the first-run tutorial has not yet run to
  // its end ("isTutorialShown" is 0), starts ShowTutorial.
  void OnStartGame();
  // The first-run tutorial: 1 s after the start the tutorial panel shows the
  // first instruction for 12 s, then nothing for 12 s, then the second for
  // 12 s; then the panel goes and "isTutorialShown" becomes 1.
  engine::Routine ShowTutorial();

  bool IsRunning() const { return isRunning; }
  // Price label text of an upgrade at `level`: the next level's price, or "MAX".
  static std::string UpgradeCostText(int32_t level);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;

 private:
  void ShowUpgradeLevels();
  void SendUpper(const char* withoutStack);

  engine::Handle<engine::Joystick> joystick;
  engine::Handle<engine::Rigidbody> rb;
  bool isRunning = false;
  engine::WaitForSeconds wasteBinWfs{0};
  engine::RoutineHandle buildEnum;
  engine::RoutineHandle collectMilkEnum;
  engine::RoutineHandle collectCookieEnum;
  engine::RoutineHandle useWasteBinEnum;
};
