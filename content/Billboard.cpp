/*
 * Copies the main camera's rotation onto its node.
 */
#include "content/Billboard.h"

#include "platform/render/Camera.h"

namespace content {

void Billboard::Face() {
  // The search is repeated only while the handle is empty.
  if (!camera) camera = engine::Camera::Main(GetWorld());
  if (engine::Camera* c = camera.Get()) GetNode().SetRotation(c->GetNode().Rotation());
}

}  // namespace content
