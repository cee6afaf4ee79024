/*
 * Keeps the coin total as a number and shows it through a label that a tween counts toward it.
 * AddMoney works out the new total and passes it to SetMoney, which stores it at once and then
 * animates. The button press goes to the game manager.
 */
#include "shell/GamePanel.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/tween/Tweens.h"
#include "shell/GameManager.h"

namespace VrellTemplate {

namespace {
// The counter's figure; a text that is no integer counts as 0.
int32_t ParseCounter(const std::string& s) {
  int32_t v = 0;
  const char* b = s.data();
  const char* e = b + s.size();
  while (b < e && *b == ' ') ++b;
  // from_chars accepts a minus sign but not a plus, so a plus is stepped over here.
  if (b < e && *b == '+') ++b;
  // Reading stops at the first character that is not a digit, so "12 x" gives 12; a number too
  // large for 32 bits gives 0.
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() ? v : 0;
}

std::string Truncated(float v) {
  // The integer cast keeps decimals out of the text: 12.9 becomes "12" and -12.9 becomes "-12".
  return std::to_string(static_cast<int64_t>(std::trunc(v)));
}
}  // namespace

engine::Text* GamePanel::moneyText() const {
  engine::RectTransform* box = coinPanelRect.Get();
  if (!box) return nullptr;
  engine::Node* inner = box->GetNode().Child(1);
  engine::Node* label = inner ? inner->Child(0) : nullptr;
  return label ? label->GetComponent<engine::Text>() : nullptr;
}

engine::Button* GamePanel::restartButton() const {
  engine::RectTransform* r = restartButtonRect.Get();
  return r ? r->GetNode().GetComponent<engine::Button>() : nullptr;
}

void GamePanel::OnStart() {
  if (engine::Button* b = restartButton()) {
    engine::Handle<GamePanel> self = Self<GamePanel>();
    b->onClick.AddListener(*this, [self] {
      if (self) self->OnClickRestartButton();
    });
  }
}

void GamePanel::OnClickRestartButton() {
  if (GameManager* game = GameManager::instance.Get()) game->RestartScene();
}

void GamePanel::SetMoney(float to, float duration) {
  // The running count is stopped first, or two tweens would write to the same label.
  tween.Kill();
  engine::Text* label = moneyText();
  engine::RectTransform* box = coinPanelRect.Get();
  // Two loops of half the duration make one pulse: 0.3 s gives 0.15 s up and 0.15 s back.
  if (box)
    engine::Tweens::Scale(box->GetNode(), 1.2f, duration * 0.5f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(2, engine::LoopType::PingPong);
  // The total becomes the target at once, even without a label. If it is 15 while the counter
  // still shows 12, adding 5 counts to 20, not 17.
  inGameCurrency = static_cast<int32_t>(std::trunc(to));
  currencyKnown_ = true;
  if (!label) return;
  const float v = static_cast<float>(ParseCounter(label->text));
  engine::Handle<engine::Text> text(label);
  tween = engine::Tweens::Float(*label, v, to, duration, [text](float value) {
            if (text) text->text = Truncated(value);
          }).OnComplete([text, to] {
    if (text) text->text = Truncated(to);
  });
}

void GamePanel::AddMoney(int32_t amount) {
  // The first addition takes its base from the figure the scene put in the label, unless SetMoney
  // has already set a total.
  if (!currencyKnown_) {
    engine::Text* label = moneyText();
    inGameCurrency = label ? ParseCounter(label->text) : 0;
    currencyKnown_ = true;
  }
  SetMoney(static_cast<float>(inGameCurrency + amount), 0.3f);
}

}  // namespace VrellTemplate
