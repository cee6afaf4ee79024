/*
 * Polls the label on every update, so whoever writes its text needs no call here.
 */
#include "content/PriceTag.h"

#include "platform/ui/RectTransform.h"

namespace content {

void PriceTag::OnUpdate() {
  engine::Text* t = label.Get();
  engine::Image* i = icon.Get();
  if (!t || !i) return;
  const bool priced = t->text != "MAX";
  // Switches the icon only when its state differs.
  if (i->GetNode().ActiveSelf() != priced) i->GetNode().SetActive(priced);
  if (auto* r = t->GetNode().GetComponent<engine::RectTransform>())
    r->SetAnchoredPosition({priced ? labelShift : 0.0f, 0});
}

}  // namespace content
