// LevelManager: the scene singleton that says whether the game is under way.
// It raises startEvent once when the game starts and endGameEvent, with the
// success flag, whenever the scene ends a level. It also carries the upgrade
// panel's two buy handlers, which pass to the player controller.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "shell/EndGameEvent.h"

namespace VrellTemplate {

class LevelManager : public engine::Component {
 public:
  static inline engine::Handle<LevelManager> instance;

  bool isGameActive = false;
  engine::Event<> startEvent;
  EndGameEvent endGameEvent;

  // Sets isGameActive, then raises startEvent; does nothing the second time.
  void StartGame();
  // On a phone build raises the level first; then endGameEvent(true).
  void Success();
  void Fail();  // endGameEvent(false)

  // The upgrade panel's buy buttons: one level of the player's upgrade each.
  void UpgradeStackAmount();
  void UpgradeStackCollectSpeed();

 protected:
  void OnCreate() override;
};

}  // namespace VrellTemplate
