// TutorialArrow: a 3D pointer that bobs back and forth, its local position's z
// going from where it is to 0.4 more and back, 0.7 s each way, from its first
// frame until its node goes. Turn the parent so that its Z axis points where
// the bob should go (down, over a pad).
#pragma once

#include "platform/core/Component.h"

class TutorialArrow : public engine::Component {
 protected:
  void OnStart() override;
};
