// PaymentDevKey: a developer key for trying the payment area before paying
// mothers exist: the M key throws three banknotes from the checkout, as a
// mother paying in full would.
#pragma once

#include "platform/core/Component.h"

class PaymentDevKey : public engine::Component {
 public:
  static constexpr int kBanknotes = 3;

  // Spawns and throws kBanknotes banknotes from the checkout point.
  void ThrowFromCheckout();

 protected:
  void OnUpdate() override;
};
