// MoneyProduceUI: the floating "+N" label with a banknote icon that rises
// over the spot where the player gained money, fades out and removes itself.
// It lives on the root of the "money-produce-ui" template (a canvas group
// with the label's text and icon below it). Spawn puts one in the scene; when
// first enabled the label moves under the world canvas, keeping its pose.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Node;
class World;
}  // namespace engine

class MoneyProduceUI : public engine::Component {
 public:
  static inline const std::string kTemplate = "money-produce-ui";
  static constexpr float kRiseTo = 1.5f;  // world height the label rises to

  // A "+amount" label at `worldPosition`, turned to the main camera. Null when
  // the template is missing.
  static engine::Node* Spawn(engine::World& world, const engine::Vec3& worldPosition,
                             int32_t amount);

 protected:
  void OnStart() override;
};
