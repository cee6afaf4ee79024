// FeedbackBuilder: the small looks that answer the player: the sparkle burst
// template ("fx/sparkle") spawned where a site is built or an upgrade bought,
// and the "FULL" sign over the nanny's carried stack.
#pragma once

#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace engine {
class RectTransform;
}

namespace content {

class FeedbackBuilder {
 public:
  static void RegisterTemplates(engine::World& w);
  // The sign node under the nanny's root, hidden until her stack is full;
  // it keeps off the stations' labels `keepOff` (world canvases) on the screen.
  static engine::Node& FullSign(engine::World& w, engine::Node& nanny,
                                std::vector<engine::Handle<engine::RectTransform>> keepOff);
};

}  // namespace content
