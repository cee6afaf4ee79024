// TutorialGuide: leads a new player once round the first loop of play with a
// pointer over the floor: over the milk machine's pad until the stack holds
// something, over a seat's pad until a baby has been fed from it (at that seat
// or any other), over the payment area until the wallet grows, then over the
// first building site until that site is built (at once on a start with
// banknotes kept from an earlier run, in the wallet or paid into that site). Then the pointer goes
// for good. It moves the `arrow` node (the pointer's holder) and never touches the stations. While
// she stands on the site paying, the pointer's `shape` shrinks away, so it hides neither the price
// nor her; it comes back if she leaves unpaid.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Node.h"

class TutorialGuide : public engine::Component {
 public:
  enum class Step { Collect, Feed, Payment, Build, Done };

  // Scene values.
  engine::Handle<engine::Node> arrow;  // moved over each stop; destroyed when done
  engine::Handle<engine::Node> milkPad;
  engine::Handle<engine::Node> seatPad;
  engine::Handle<engine::Node> paymentArea;
  engine::Handle<engine::Node> buildingSite;
  engine::Handle<engine::Node> shape;    // under `arrow`: scaled away while she pays
  engine::Handle<engine::Node> sitePad;  // the site's own node (its trigger tells when she is on
                                         // the pad); unset: near the stop counts
  std::string siteKey = "site-seats-b";  // saved 1 once the site is built
  float height = 1.4f;                   // of the pointer's tip over a stop, at rest
  float reach = 1.8f;                    // floor distance that counts as standing at a stop

  Step CurrentStep() const { return step; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void GoTo(Step next);
  bool SiteBuilt() const;
  bool Near(const engine::Handle<engine::Node>& stop) const;
  bool OnSite() const;
  void ShowShape(bool show);

  Step step = Step::Collect;
  int32_t lastStack = 0;
  int32_t lastFed = 0;  // the player's fed items when last looked at
  int32_t moneyMark = 0;
  bool placed = false;  // the wallet when the pointer went to the payment area
  bool hidden = false;  // the shape is (going) away while she pays
};
