// MoneyProduceUI: the floating "+N" label with a banknote icon that rises
// over the spot where the player gained money, fades out and removes itself.
// It lives on the root of the "money-produce-ui" template (a canvas group
// with the label's text and icon below it). Spawn puts one in the scene; when
// first enabled the label moves under the world canvas, keeping its pose.
// Gains that come close together in time and place share one label: while a
// label nearby is still rising, a new gain adds to its number (with a little
// pop) instead of stacking a second label on top of it.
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
  static constexpr float kRiseTo = 1.5f;       // world height the label rises to
  static constexpr float kMergeWithin = 3.0f;  // floor distance of gains sharing a label

  // A "+amount" label at `worldPosition`, turned to the main camera; or the
  // rising label within kMergeWithin of it, its number raised by `amount`.
  // Null when the template is missing.
  static engine::Node* Spawn(engine::World& world, const engine::Vec3& worldPosition,
                             int32_t amount);

  int32_t Amount() const { return amount_; }
  bool Rising() const { return rising_; }  // false once it has begun to fade

 protected:
  void OnStart() override;

 private:
  void Show(int32_t amount);

  int32_t amount_ = 0;
  bool rising_ = true;
};
