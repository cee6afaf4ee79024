/*
 * Keeps a count, producedAmount, beside the shelf's real contents: Produce raises it on filling a
 * slot and Collect lowers it on emptying one. Production runs in a coroutine begun by OnStart,
 * while the trigger callbacks start and stop the player's collecting. Both scan the slots in child
 * order, so items leave from the front and gaps there refill first.
 */
#include "supplies/SupplyMachine.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "player/PlayerManager.h"
#include "shell/DataManager.h"
#include "shell/Haptic.h"

using engine::Node;

namespace {
void Pulse() {
  VrellTemplate::DataManager* data = VrellTemplate::DataManager::instance.Get();
  if (data && data->vibration) VrellTemplate::Haptic::MediumTaptic();
}
}  // namespace

void SupplyMachine::OnStart() {
  // Set before the routine starts, because ProduceEnum awaits it ahead of its first item.
  wfs = engine::WaitForSeconds{3};
  produceEnum = StartRoutine(ProduceEnum());
  ShowWidget(false);
}

Node* SupplyMachine::Slots() const {
  return GetNode().Child(0);
}

bool SupplyMachine::IsFilled(const Node& slot) {
  return slot.ChildCount() != 0;
}

int32_t SupplyMachine::FilledSlots() const {
  int32_t n = 0;
  if (Node* slots = Slots())
    for (Node* slot : slots->Children()) n += IsFilled(*slot) ? 1 : 0;
  return n;
}

engine::Routine SupplyMachine::ProduceEnum() {
  for (;;) {
    co_await wfs;
    Produce();
  }
}

void SupplyMachine::Produce() {
  // At 20 nothing grows; a Collect that brings the count to 19 lets the next step add one.
  if (producedAmount >= kCapacity) return;
  Node* slots = Slots();
  if (!slots) return;
  Node* empty = nullptr;
  for (Node* slot : slots->Children())
    if (!IsFilled(*slot)) {
      empty = slot;
      break;
    }
  if (!empty) return;
  Node* item = GetWorld().Instantiate(kind_.displayTemplate);
  if (!item) return;
  // Starts at zero size so the tween can pop it up to the grown scale.
  item->SetLocalScale(engine::Vec3(0));
  engine::Tweens::Scale(*item, kind_.grownScale, 0.3f).SetEase(engine::Ease::OutBack);
  item->SetParent(empty, true);
  // Follows SetParent because the position is relative to the slot.
  item->SetLocalPosition(kind_.displayPosition);
  // Reached only once an item stands in a slot, so the early returns leave the count alone.
  producedAmount += 1;
}

void SupplyMachine::Collect() {
  if (producedAmount <= 0) return;
  Node* filled = nullptr;
  if (Node* slots = Slots())
    for (Node* slot : slots->Children())
      if (IsFilled(*slot)) {
        filled = slot;
        break;
      }
  if (!filled) {
    // The count ran ahead of the shelf: counting on would hand nothing over for
    // ever, so the count follows the shelf (empty) and production refills it.
    producedAmount = 0;
    return;
  }
  Pulse();
  Node* item = GetWorld().Instantiate(kind_.itemTemplate);
  if (item) item->SetPosition(filled->Position());
  Node* display = filled->Child(0);
  // Off the slot at once, so the slot reads empty before the end of the frame.
  display->SetParent(nullptr, true);
  display->Destroy();
  producedAmount -= 1;
  Pulse();
}

void SupplyMachine::ShowWidget(bool shown) {
  engine::Image* slider = collectSlider.Get();
  if (!slider) return;
  if (Node* widget = slider->GetNode().Parent()) widget->SetActive(shown);
}

void SupplyMachine::OnTriggerEnter(Node& other) {
  if (!other.CompareTag("Player")) return;
  if (PlayerManager* player = PlayerManager::instance.Get()) StartCollecting(*player);
  ShowWidget(true);
}

void SupplyMachine::OnTriggerExit(Node& other) {
  if (!other.CompareTag("Player")) return;
  if (PlayerManager* player = PlayerManager::instance.Get()) StopCollecting(*player);
  if (engine::Image* slider = collectSlider.Get()) {
    // The fill tween is stopped first, or it could write over the zero set next.
    engine::Tweens::Kill(*slider);
    slider->SetFillAmount(0);
  }
  ShowWidget(false);
}
