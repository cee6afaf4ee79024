// BlinkText: a text that pulses for ever from when it is first enabled:
// either its alpha breathes down to 0.3 and back, or it grows to 1.2 and back
// about its centre, one second each way.
#pragma once

#include "platform/core/Component.h"

namespace VrellTemplate {

class BlinkText : public engine::Component {
 public:
  bool fadeOut = true;  // true: the alpha pulse; false: the scale pulse

 protected:
  void OnStart() override;
};

}  // namespace VrellTemplate
