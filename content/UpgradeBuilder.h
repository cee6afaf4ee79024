// UpgradeBuilder: the upgrade board in the hall (a purple floor pad with an
// arrow-up sign and its trigger volume) and the upgrade panel it opens on the
// screen canvas: two rows (carry more, collect faster), each with a level bar
// and a buy button showing the next price, and a close button. The panel
// starts hidden at scale 0.
#pragma once

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "shell/UIManager.h"

namespace content {

class UpgradeBuilder {
 public:
  static engine::Node& Board(engine::World& w, engine::Node* parent);
  static void Panel(engine::World& w, engine::Node& canvas, VrellTemplate::UIManager& ui);
};

}  // namespace content
