/*
 * Writes one value into one effect of a post-process volume's profile. The camera versions only
 * find the volume and then call the volume versions, so a change to how a value is applied belongs
 * in the latter.
 */
#include "shell/PostProcessUtils.h"

#include "platform/render/DepthOfField.h"
#include "platform/render/Vignette.h"

namespace VrellUtils::PostProcess {

namespace {
template <class T>
T* Override(engine::PostProcessVolume& ppv) {
  // The profile can be null, so it is tested before the lookup. No profile and no such effect both
  // come back as null, which leaves callers a single test.
  const engine::PostProcessProfile::Ptr& p = ppv.Profile();
  return p ? p->Get<T>() : nullptr;
}
// The volume on the camera's own node, not a global one elsewhere.
engine::PostProcessVolume* OnCamera(engine::Camera& cam) {
  return cam.GetNode().GetComponent<engine::PostProcessVolume>();
}
}  // namespace

void PostProcessUtils::SetDepthOfField(engine::PostProcessVolume& ppv, float val) {
  if (auto* d = Override<engine::DepthOfField>(ppv)) d->SetFocusDistance(val);
}

void PostProcessUtils::SetDepthOfField(engine::Camera& cam, float val) {
  if (engine::PostProcessVolume* v = OnCamera(cam)) SetDepthOfField(*v, val);
}

void PostProcessUtils::SetVignette(engine::PostProcessVolume& ppv, float val) {
  if (auto* v = Override<engine::Vignette>(ppv)) v->SetIntensity(val);
}

void PostProcessUtils::SetVignette(engine::Camera& cam, float val) {
  if (engine::PostProcessVolume* v = OnCamera(cam)) SetVignette(*v, val);
}

}  // namespace VrellUtils::PostProcess
