// GameManager: the persistent singleton of the game's flow. It keeps the level
// number and the start screen's money figure (copies of the data manager's),
// starts the statistics service once per run, raises the level, and reloads
// or opens scenes. Scene copies made after the first destroy themselves.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace VrellTemplate {

class GameManager : public engine::Component {
 public:
  static inline engine::Handle<GameManager> instance;

  int32_t level = -1;  // -1: take the saved level
  int32_t money = 0;   // replaced at creation

  // Off the phone platforms a scene level other than -1 stays, to try levels out.
  void GetDependencies();
  void AddMoney(int32_t amount);
  void LevelUp();
  // Kills every tween without completing it, then reloads the active scene.
  void RestartScene();
  void OpenScene(int sceneIndex);
  void OpenScene(const std::string& sceneName);

 protected:
  void OnCreate() override;
  void OnStart() override;
};

}  // namespace VrellTemplate
