// Vignette: darkens the corners of the picture; intensity 0 is none, 1 is
// strong. Smoothness widens the fade towards the centre.
#pragma once

#include "platform/render/VolumeComponent.h"

namespace engine {

class Vignette : public VolumeComponent {
 public:
  float Intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  float Smoothness() const { return smoothness_; }
  void SetSmoothness(float s) { smoothness_ = s; }

 private:
  float intensity_ = 0;
  float smoothness_ = 0.4f;
};

}  // namespace engine
