// DepthOfField: the focus distance of the camera's depth-of-field blur, in
// world units. The desktop renderer keeps what lies within a quarter of that
// distance of it sharp and blurs what lies farther off by a few pixels.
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
