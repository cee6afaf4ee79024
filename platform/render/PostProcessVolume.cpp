/*
 * Finds the volume for a camera: an enabled one on the camera's own node wins, global or not;
 * otherwise the first enabled global one met walking depth-first from the world's roots.
 */
#include "platform/render/PostProcessVolume.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace engine {

static PostProcessVolume* FindGlobal(Node& n) {
  // An inactive or destroyed node rules out its whole subtree.
  if (n.IsDestroyed() || !n.ActiveSelf()) return nullptr;
  for (PostProcessVolume* v : n.GetComponents<PostProcessVolume>())
    if (v->Enabled() && v->IsGlobal()) return v;
  for (Node* ch : n.Children())
    if (PostProcessVolume* v = FindGlobal(*ch)) return v;
  return nullptr;
}

PostProcessVolume* PostProcessVolume::For(const Camera& camera) {
  for (PostProcessVolume* v : camera.GetNode().GetComponents<PostProcessVolume>())
    if (v->Enabled()) return v;
  for (Node* r : camera.GetWorld().Roots())
    if (PostProcessVolume* v = FindGlobal(*r)) return v;
  return nullptr;
}

}  // namespace engine
