#include "shell/Sparkle.h"

#include <cmath>
#include <vector>

#include "platform/core/ExactMath.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace VrellTemplate {

using engine::Ease;
using engine::Tweens;
using engine::Vec3;

void Sparkle::Burst(engine::World& world, const Vec3& at) {
  if (engine::Node* n = world.Instantiate(kTemplate)) n->SetPosition(at);
}

void Sparkle::OnStart() {
  const std::vector<engine::Node*> stars = GetNode().Children();
  const float n = static_cast<float>(stars.size());
  for (size_t i = 0; i < stars.size(); ++i) {
    engine::Node& star = *stars[i];
    // Evenly round the circle, alternately high and low: even without random
    // numbers no two neighbours fly alike.
    const float a = 6.2831853f * static_cast<float>(i) / n;
    const float up = (i % 2 == 0) ? 0.9f : 0.45f;
    const Vec3 to{engine::ExactMath::Cos(a) * kReach, up, engine::ExactMath::Sin(a) * kReach};
    const Vec3 size = star.LocalScale();
    star.SetLocalScale(Vec3(0));
    // Pops out big, then dwindles while it flies.
    Tweens::Scale(star, size, kSeconds * 0.3f).SetEase(Ease::OutBack);
    Tweens::LocalMove(star, to, kSeconds).SetEase(Ease::OutQuad);
    Tweens::Scale(star, Vec3(0), kSeconds * 0.5f).SetEase(Ease::Linear).SetDelay(kSeconds * 0.5f);
  }
  engine::Handle<engine::Node> self = GetNode().GetHandle();
  Invoke(
      [self] {
        if (self) self->Destroy();
      },
      kSeconds);
}

}  // namespace VrellTemplate
