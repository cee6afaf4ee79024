/*
 * Turns a gain into either a new label or a larger number on one already rising. Spawn searches
 * first and instantiates the template only when no label qualifies. OnStart then runs two
 * half-second tweens in a chain, rise and fade, and the node is destroyed at the end. The rising_
 * flag links both halves: the search skips a label once the rise has cleared it.
 */
#include "economy/MoneyProduceUI.h"

#include <cmath>

#include "platform/core/ExactMath.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerManager.h"

using engine::Ease;
using engine::Tweens;

namespace {

// A rising label near `at`: under the world canvas, or still a root when it
// was spawned this frame and has not had its first-enabled step.
MoneyProduceUI* RisingNear(engine::World& world, const engine::Vec3& at) {
  auto near = [&](engine::Node* n) -> MoneyProduceUI* {
    MoneyProduceUI* ui = n->GetComponent<MoneyProduceUI>();
    if (!ui || !ui->Rising()) return nullptr;
    const engine::Vec3 p = n->Position();
    // Height is left out of the distance, since a label climbs away from its gain: offsets of 2
    // and 2 on the floor give about 2.83 and merge, 3 and 1 give about 3.16 and do not.
    return engine::ExactMath::Hypot(p.x - at.x, p.z - at.z) <= MoneyProduceUI::kMergeWithin
               ? ui
               : nullptr;
  };
  if (PlayerManager* p = PlayerManager::instance.Get())
    if (engine::RectTransform* canvas = p->worldCanvas.Get())
      for (engine::Node* n : canvas->GetNode().Children())
        if (MoneyProduceUI* ui = near(n)) return ui;
  for (engine::Node* n : world.Roots())
    if (MoneyProduceUI* ui = near(n)) return ui;
  return nullptr;
}

}  // namespace

engine::Node* MoneyProduceUI::Spawn(engine::World& world, const engine::Vec3& worldPosition,
                                    int32_t amount) {
  if (MoneyProduceUI* ui = RisingNear(world, worldPosition)) {
    // Show replaces the number, so the sum is passed: a label at 1 gaining 2 reads "+3". The
    // running rise is not restarted.
    ui->Show(ui->amount_ + amount);
    // A small pop tells that the number just grew.
    if (engine::Text* t = ui->GetNode().GetComponentInChildren<engine::Text>(true)) {
      engine::Node& label = t->GetNode();
      // An earlier pop must stop first, or two tweens would drive the same scale.
      Tweens::Kill(label);
      label.SetLocalScale(engine::Vec3(1.3f));
      Tweens::Scale(label, 1.0f, 0.2f).SetEase(Ease::OutBack);
    }
    return &ui->GetNode();
  }
  const engine::Camera* cam = engine::Camera::Main(world);
  const engine::Quat facing = cam ? cam->GetNode().Rotation() : engine::QuatFromEuler({45, 0, 0});
  engine::Node* n = world.Instantiate(kTemplate, worldPosition, facing);
  if (!n) return nullptr;
  if (MoneyProduceUI* ui = n->GetComponent<MoneyProduceUI>())
    ui->Show(amount);
  else if (engine::Text* t = n->GetComponentInChildren<engine::Text>(true))
    t->text = "+" + std::to_string(amount);
  return n;
}

void MoneyProduceUI::Show(int32_t amount) {
  amount_ = amount;
  if (engine::Text* t = GetNode().GetComponentInChildren<engine::Text>(true))
    t->text = "+" + std::to_string(amount);
}

void MoneyProduceUI::OnStart() {
  engine::Node& self = GetNode();
  // Without a player or canvas the label stays a root and still rises and fades.
  if (PlayerManager* p = PlayerManager::instance.Get())
    if (engine::RectTransform* canvas = p->worldCanvas.Get())
      self.SetParent(&canvas->GetNode(), true);
  engine::Handle<engine::Node> h = self.GetHandle();
  engine::Handle<MoneyProduceUI> me = Self<MoneyProduceUI>();
  engine::Handle<engine::CanvasGroup> group = self.GetComponent<engine::CanvasGroup>();
  Tweens::MoveY(self, kRiseTo, 0.5f).SetEase(Ease::OutCubic).OnComplete([h, me, group] {
    // Cleared before the fade starts, so a later gain gets its own label instead of joining one
    // that is vanishing.
    if (MoneyProduceUI* ui = me.Get()) ui->rising_ = false;
    engine::CanvasGroup* g = group.Get();
    if (!g) {
      if (h) h->Destroy();
      return;
    }
    Tweens::To(
        *g, [](engine::CanvasGroup& c) { return c.alpha; },
        [](engine::CanvasGroup& c, float a) { c.alpha = a; }, 0.0f, 0.5f)
        .SetEase(Ease::Linear)
        .OnComplete([h] {
          if (h) h->Destroy();
        });
  });
}
