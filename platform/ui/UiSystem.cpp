#include "platform/ui/UiSystem.h"

#include "platform/core/World.h"

namespace engine {

void UiSystem::ProcessInput() { world_.GetInput().TakePointerEvents(); }

}  // namespace engine
