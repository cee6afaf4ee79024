// SupplyMachine: what the milk dispenser and the cookie oven share. The
// machine's node carries its trigger volume; its child 0 holds the ordered
// slots, each empty or holding one display item. Every 3 s the machine grows a
// display item into its first empty slot (up to 20); while the player stands
// in its volume the player's collect routine calls Collect, which turns the
// display item of the first filled slot into a real item at that place. The
// progress widget (the parent of collectSlider) shows only while the player is
// inside. MilkMachine and CookieMachine give the templates and sizes.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace engine {
class Image;
}
class PlayerManager;

class SupplyMachine : public engine::Component {
 public:
  static constexpr int32_t kCapacity = 20;  // display items a machine holds

  engine::Handle<engine::Image> collectSlider;  // progress to the next hand-over
  int32_t producedAmount = kCapacity;           // display items on the machine

  // Hands one item over if the machine holds one: the first filled slot's
  // display item becomes a real item there, with a medium pulse on either side
  // when vibration is on. A count above zero with no filled slot is put right
  // (set to the slots actually filled) and hands nothing over.
  void Collect();
  // The production routine: every 3 s, one display item into the first empty
  // slot while fewer than 20 stand.
  engine::Routine ProduceEnum();

  // The slot holder (child 0 of the machine's node) and a slot's state.
  engine::Node* Slots() const;
  static bool IsFilled(const engine::Node& slot);
  int32_t FilledSlots() const;

  struct Kind {
    std::string displayTemplate;   // "fake-milk", "fake-cookie"
    float grownScale;              // uniform local scale of a grown display item
    engine::Vec3 displayPosition;  // local position of a display item in its slot
    std::string itemTemplate;      // "milk", "cookie"
  };
  const Kind& GetKind() const { return kind_; }

 protected:
  explicit SupplyMachine(Kind kind) : kind_(std::move(kind)) {}

  void OnStart() override;
  void OnTriggerEnter(engine::Node& other) override;
  void OnTriggerExit(engine::Node& other) override;
  // The player's collect calls of this kind.
  virtual void StartCollecting(PlayerManager& player) = 0;
  virtual void StopCollecting(PlayerManager& player) = 0;

 private:
  void ShowWidget(bool shown);
  void Produce();

  Kind kind_;
  engine::WaitForSeconds wfs{0};  // the 3 s between production steps
  engine::RoutineHandle produceEnum;
};
