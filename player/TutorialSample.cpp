/*
 * Lays out and animates the hand and text whose handles Construct takes from the panel, so
 * OnCreate must run before OnStart. KillTutorial ends the showing through the base class.
 */
#include "player/TutorialSample.h"

#include "platform/tween/Tweens.h"

namespace VrellTemplate {

void TutorialSample::OnCreate() {
  // With one showing saved, 1 >= 1 makes Construct remove this component.
  Construct(kKey, kShowings);
}

void TutorialSample::OnStart() {
  ShowTutorial();
}

void TutorialSample::ShowTutorial() {
  engine::RectTransform* text = textRect.Get();
  engine::RectTransform* hand = handRect.Get();
  if (text) text->SetAnchoredPosition({0, -250});
  if (hand) {
    hand->SetAnchoredPosition({0, -500});
    hand->GetNode().SetLocalEulerAngles({0, 0, 30});
  }
  if (engine::Text* t = instructionText.Get()) t->text = "TAP & HOLD TO CONTROL";
  if (text)
    engine::Tweens::Scale(text->GetNode(), 1.1f, 2)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::PingPong);
  if (hand) {
    engine::Node& n = hand->GetNode();
    engine::Sequence s = engine::Tweens::NewSequence(n);
    // One pass lasts 0.3 + 0.5 + 1.5 = 2.3 s, the hand resting at 0.8 during the interval.
    s.Append(engine::Tweens::Scale(n, 1.2f, 0.3f).SetEase(engine::Ease::Linear))
        .Append(engine::Tweens::Scale(n, 0.8f, 0.5f).SetEase(engine::Ease::Linear))
        .AppendInterval(1.5f)
        .SetLoops(-1, engine::LoopType::Restart);
    tween = s;
  }
  Activate();
}

void TutorialSample::KillTutorial() {
  tween.Kill();
  Deactivate();
}

}  // namespace VrellTemplate
