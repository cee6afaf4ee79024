#include "player/TutorialBase.h"

#include <cstdint>

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "shell/TutorialPanel.h"
#include "shell/UIManager.h"

namespace VrellTemplate {

namespace {
TutorialPanel* ThePanel() {
  UIManager* ui = UIManager::instance.Get();
  return ui ? ui->tutorialPanel.Get() : nullptr;
}

// Tweens on a widget sit on its node (scale) or on its rectangle (position):
// killing by the node takes both.
void KillTweensOn(const engine::Handle<engine::RectTransform>& rect) {
  if (engine::RectTransform* r = rect.Get()) engine::Tweens::Kill(r->GetNode());
}
}  // namespace

int32_t TutorialBase::GetCount() const {
  return GetWorld().GetStore().GetInt(key_, 0, engine::ValueRange::AtLeast(0));
}

void TutorialBase::Construct(std::string key, int32_t count) {
  key_ = std::move(key);
  if (GetCount() >= count) Destroy();
  TutorialPanel* panel = ThePanel();
  if (!panel) return;
  engine::Image* hand = panel->hand.Get();
  engine::Text* text = panel->instruction.Get();
  if (hand) handRect = hand->GetNode().GetComponent<engine::RectTransform>();
  if (text) textRect = text->GetNode().GetComponent<engine::RectTransform>();
  instructionText = panel->instruction;
  if (hand) {
    hand->GetNode().SetLocalScale(engine::Vec3(1));
    hand->color = engine::Vec4(1);
  }
  if (text) {
    text->GetNode().SetLocalScale(engine::Vec3(1));
    text->color = engine::Vec4(1);
  }
}

void TutorialBase::Activate() {
  if (TutorialPanel* p = ThePanel()) p->ActiveSmooth(true, 0.5f);
}

void TutorialBase::Deactivate() {
  if (ended_) return;
  ended_ = true;
  KillTweensOn(textRect);
  KillTweensOn(handRect);
  // The next tutorial writes on the same line: a pulse cut short must not
  // leave it larger than its box (and wider than what covers it).
  for (const engine::Handle<engine::RectTransform>& rect : {textRect, handRect})
    if (engine::RectTransform* r = rect.Get()) r->GetNode().SetLocalScale(engine::Vec3(1));
  const int32_t count = GetCount();
  GetWorld().GetStore().SetInt(key_, count < INT32_MAX ? count + 1 : count);
  engine::Handle<TutorialBase> self = Self<TutorialBase>();
  TutorialPanel* p = ThePanel();
  if (!p) {
    Destroy();
    return;
  }
  p->ActiveSmooth(false, 0.5f, [self] {
    if (self) self->Destroy();
  });
}

}  // namespace VrellTemplate
