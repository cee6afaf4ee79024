#include "player/TutorialHandController.h"

#include <cmath>

#include "platform/core/ExactMath.h"
#include "platform/core/World.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kRadius = 100, kCentreY = 630;
constexpr float kSpeed = 0.4f;  // of a circle per second
}  // namespace

void TutorialHandController::OnEnable() {
  handRect = GetNode().GetComponent<engine::RectTransform>();
  StartRoutine(DrawEndless());
}

engine::Routine TutorialHandController::DrawEndless() {
  // Each pass is one figure; the next starts from v = 0 in the frame the last
  // one ended, so the hand never rests at the crossing point.
  for (;;) {
    float v = 0;
    // Right circle, counter-clockwise from the crossing point (0, 630).
    while (v <= 1) {
      if (engine::RectTransform* r = handRect.Get())
        r->SetAnchoredPosition({kRadius * engine::ExactMath::Cos(2 * kPi * v + kPi) + kRadius,
                                kRadius * engine::ExactMath::Sin(2 * kPi * v + kPi) + kCentreY});
      v += kSpeed * GetWorld().GetTime().deltaTime;
      co_await engine::WaitForFrame{};
    }
    // A long frame may carry v past the end: the left circle starts from its
    // exact start, at once.
    v = 1;
    // Left circle, clockwise, back to the crossing point.
    while (v >= 0) {
      if (engine::RectTransform* r = handRect.Get())
        r->SetAnchoredPosition({kRadius * engine::ExactMath::Cos(2 * kPi * v) - kRadius,
                                kRadius * engine::ExactMath::Sin(2 * kPi * v) + kCentreY});
      v -= kSpeed * GetWorld().GetTime().deltaTime;
      co_await engine::WaitForFrame{};
    }
  }
}
