/*
 * Puts a 3D text on the World's UiSystem list while it is enabled.
 */
#include "platform/ui/Text3D.h"

#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void Text3D::OnEnable() {
  GetWorld().GetUi().Register(*this);
}

void Text3D::OnDisable() {
  GetWorld().GetUi().Unregister(*this);
}

}  // namespace engine
