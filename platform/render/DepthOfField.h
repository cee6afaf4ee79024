// DepthOfField: the focus distance of the camera's depth-of-field blur, in
// world units. The game sets it; the desktop renderer keeps the whole scene
// sharp, so today it is state only.
#pragma once

#include "platform/render/VolumeComponent.h"

namespace engine {

class DepthOfField : public VolumeComponent {
 public:
  float FocusDistance() const { return focusDistance_; }
  void SetFocusDistance(float d) { focusDistance_ = d; }

 private:
  float focusDistance_ = 10;
};

}  // namespace engine
