#include "economy/MoneyProduceUI.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerManager.h"

using engine::Ease;
using engine::Tweens;

engine::Node* MoneyProduceUI::Spawn(engine::World& world, const engine::Vec3& worldPosition,
                                    int32_t amount) {
  const engine::Camera* cam = engine::Camera::Main(world);
  const engine::Quat facing = cam ? cam->GetNode().Rotation() : engine::QuatFromEuler({45, 0, 0});
  engine::Node* n = world.Instantiate(kTemplate, worldPosition, facing);
  if (!n) return nullptr;
  if (engine::Text* t = n->GetComponentInChildren<engine::Text>(true))
    t->text = "+" + std::to_string(amount);
  return n;
}

void MoneyProduceUI::OnStart() {
  engine::Node& self = GetNode();
  if (PlayerManager* p = PlayerManager::instance.Get())
    if (engine::RectTransform* canvas = p->worldCanvas.Get())
      self.SetParent(&canvas->GetNode(), true);
  engine::Handle<engine::Node> h = self.GetHandle();
  engine::Handle<engine::CanvasGroup> group = self.GetComponent<engine::CanvasGroup>();
  Tweens::MoveY(self, kRiseTo, 0.5f).SetEase(Ease::OutCubic).OnComplete([h, group] {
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
