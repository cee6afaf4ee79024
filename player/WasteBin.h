// WasteBin: the round bin by the wall. While the player stands in its trigger
// volume, the player's waste-bin routine throws the top carried item into it
// every 0.2 s; leaving the volume stops the routine (items in the air land).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Node.h"

class WasteBin : public engine::Component {
 public:
  engine::Handle<engine::Node> trashPoint;  // the bin's mouth, where items fly to

 protected:
  void OnTriggerEnter(engine::Node& other) override;
  void OnTriggerExit(engine::Node& other) override;
};
