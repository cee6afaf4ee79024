// PriceTag: the look of a buy button's price: a banknote icon beside the
// figure, and the word alone, centred, once the label says "MAX". The game
// only writes the label; this keeps the icon in step with it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace content {

class PriceTag : public engine::Component {
 public:
  engine::Handle<engine::Text> label;
  engine::Handle<engine::Image> icon;
  float labelShift = 0;  // the label's x beside the icon; 0 when alone

 protected:
  void OnUpdate() override;
};

}  // namespace content
