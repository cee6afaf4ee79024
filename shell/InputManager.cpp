#include "shell/InputManager.h"

#include "platform/core/Singleton.h"

namespace VrellTemplate {

void InputManager::OnCreate() {
  engine::RegisterSceneSingleton(instance, *this);
}

}  // namespace VrellTemplate
