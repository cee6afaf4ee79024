// BanknoteBob: the gentle up-and-down of a banknote lying on the payment
// area. It sits on the banknote's model node, never on the banknote itself,
// so the pickup volume stays where the banknote lies; in the air, in the
// wallet's pull or on its way to a site the model rests at its place.
#pragma once

#include "platform/core/Component.h"

class BanknoteBob : public engine::Component {
 public:
  static constexpr float kHeight = 0.06f;  // world units, top of the bob
  static constexpr float kPeriod = 1.6f;   // seconds per bob

 protected:
  void OnUpdate() override;
};
