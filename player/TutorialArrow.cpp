#include "player/TutorialArrow.h"

#include "platform/tween/Tweens.h"

void TutorialArrow::OnStart() {
  engine::Node& n = GetNode();
  // The tween is the node's: it dies with it.
  engine::Tweens::LocalMoveZ(n, n.LocalPosition().z + 0.4f, 0.7f)
      .SetEase(engine::Ease::InOutQuad)
      .SetLoops(-1, engine::LoopType::PingPong);
}
