// TutorialHandController: moves its own hand picture along an endless figure
// of eight lying on its side (two circles of radius 100 centred at (±100, 630)
// in anchored coordinates, one figure per 5 s at any frame rate), the gesture
// of steering. It draws while its node is active and starts a fresh figure
// each time the node is activated again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/ui/RectTransform.h"

class TutorialHandController : public engine::Component {
 public:
  // The routine that draws the figure, one step per frame.
  engine::Routine DrawEndless();

 protected:
  void OnEnable() override;

 private:
  engine::Handle<engine::RectTransform> handRect;
};
