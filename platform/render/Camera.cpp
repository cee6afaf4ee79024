#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/ExactMath.h"
#include "platform/core/World.h"
#include "platform/render/RenderBackend.h"

namespace engine {

Mat4 Camera::ViewMatrix() const {
  const Node& n = GetNode();
  // The camera's pose without its scale; then +Z forward becomes GL's -Z.
  Mat4 pose = glm::translate(Mat4(1), n.Position()) * glm::mat4_cast(n.Rotation());
  // The flip applies after the inverse: a point 5 units ahead, at z = 5, ends at z = -5.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  // glm::perspective's matrix (right-handed, depth -1 to 1), with our own
  // tangent: the game's rules read it too (what is on screen), so it must
  // come out alike on the web and the desktop.
  const float tanHalf = ExactMath::Tan(glm::radians(fov_) / 2.0f);
  const float a = aspect > 0 ? aspect : 1.0f;
  Mat4 m(0.0f);
  m[0][0] = 1.0f / (a * tanHalf);
  m[1][1] = 1.0f / tanHalf;
  m[2][2] = -(far_ + near_) / (far_ - near_);
  m[2][3] = -1.0f;
  m[3][2] = -(2.0f * far_ * near_) / (far_ - near_);
  return m;
}

bool Camera::Render() {
  if (!target_) return false;
  World& world = GetWorld();
  RenderBackend* own = world.GetRenderBackend();
  if (own && own->RenderCamera(world, *this, *target_)) return true;
  RenderBackend* offscreen = world.GetOffscreenBackend();
  // Reached when the world's own backend is absent or did not draw; the same backend is not tried
  // twice.
  return offscreen && offscreen != own && offscreen->RenderCamera(world, *this, *target_);
}

static Camera* FindCamera(Node& n) {
  // Returning here skips the whole subtree, so cameras below an inactive node are not found.
  if (n.IsDestroyed() || !n.ActiveSelf()) return nullptr;
  for (Camera* c : n.GetComponents<Camera>())
    if (c->Enabled() && !c->TargetTexture()) return c;
  for (Node* ch : n.Children())
    if (Camera* c = FindCamera(*ch)) return c;
  return nullptr;
}

Camera* Camera::Main(World& world) {
  for (Node* r : world.Roots())
    if (Camera* c = FindCamera(*r)) return c;
  return nullptr;
}

}  // namespace engine
