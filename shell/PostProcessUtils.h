// PostProcessUtils: sets the depth-of-field focus distance and the vignette
// intensity of a post-process volume, given the volume or the camera whose
// node carries it. A volume or profile without the override is left alone.
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/PostProcessVolume.h"

namespace VrellUtils::PostProcess {

class PostProcessUtils {
 public:
  static void SetDepthOfField(engine::PostProcessVolume& ppv, float val);  // world units
  static void SetDepthOfField(engine::Camera& cam, float val);
  static void SetVignette(engine::PostProcessVolume& ppv, float val);  // 0 none .. 1 strong
  static void SetVignette(engine::Camera& cam, float val);
};

}  // namespace VrellUtils::PostProcess
