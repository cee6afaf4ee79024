// Baby: the baby in a mother's arms, part of the "mother" template. At
// creation it finds its mother (the nearest Mother on its node or above it);
// Sit arcs it from her arms into a nursery seat.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class BabySeat;
class Mother;

class Baby : public engine::Component {
 public:
  engine::Handle<Mother> mother;

  static constexpr float kSitSeconds = 0.5f;
  static constexpr float kArcHeight = 0.5f;  // the arc's middle point, above the seat

  // Leaves the mother's arms for `seat`: re-parented to the seat keeping its
  // world pose, it grows to full size, turns to the seat's release point's
  // local rotation and arcs through a point halfway and above to the seat's
  // origin, all in 0.5 s. When it lands the seat has its baby and the mother
  // turns toward the nursery entrance.
  void Sit(BabySeat& seat);

 protected:
  void OnCreate() override;
};
