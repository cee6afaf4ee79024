// NurseryBuilder: the nursery's look and templates: the six seats (cradle
// chair, green feeding pad with its trigger volume, release and food points,
// the need icons over the seat as a world-space canvas), the "mother"
// template (a mother in a dress and hair colour drawn per spawn, her baby in
// a blanket, the points where her baby, kid and emojis go, and her animator)
// and the eight emoji templates "emojis/happy-0".."3", "emojis/angry-0".."3".
#pragma once

#include <array>
#include <memory>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

class BabySeat;

namespace content {

struct NurseryRefs {
  // Left to right; the outer pairs (0, 1 and 4, 5) wait for their building sites.
  std::array<engine::Node*, 6> seats{};
};

class NurseryBuilder {
 public:
  // The seats under `hall`, and the templates.
  static NurseryRefs Build(engine::World& w, engine::Node& hall);
  static void RegisterTemplates(engine::World& w);
  // The mothers' shared state machine: "LowerWalk", "LowerHold", "LowerIdle",
  // "UpperWalk", "UpperHold", "UpperIdle" and "Wave".
  static std::shared_ptr<const engine::AnimatorController> MotherController();

  // Height of a seated baby above the floor: the seat's node sits there.
  static constexpr float kSitHeight = 0.8f;

 private:
  static BabySeat& Seat(engine::World& w, engine::Node& hall, int index, float x);
  static engine::Node& Mother(engine::World& w);
  static engine::Node& Baby(engine::World& w, engine::Node& parent);
  static engine::Node& Emoji(engine::World& w, const char* path, const char* glyph);
};

}  // namespace content
