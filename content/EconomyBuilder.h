// EconomyBuilder: the money side of the hall and its templates: the payment
// area in front of the checkout (ten landing spots and the floor container,
// with the developer key that throws banknotes onto it), the "money"
// banknote and the "money-produce-ui" floating label, and the six building
// sites: four ordinary ones that unlock seat pairs and playgrounds, and the
// two upgrade sites of the playgrounds.
//
// What a site unlocks comes from the builders that own it: each seat pair is
// wrapped in one building node (hidden, grown in when the site is built, and
// the seats' own components start then), and each playground's node is the
// building itself.
#pragma once

#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

class BuildingSite;

namespace content {

// The nodes the ordinary sites unlock. Seat nodes may be active: they are
// moved into their site's hidden building.
struct SiteUnlocks {
  std::vector<engine::Node*> seatsB;  // the two left seats
  std::vector<engine::Node*> seatsC;  // the two right seats
  engine::Node* playgroundA = nullptr;
  engine::Node* playgroundB = nullptr;
};

struct EconomyRefs {
  engine::Handle<engine::Node> paymentPoint;
  engine::Handle<BuildingSite> seatsB, playgroundA, seatsC, playgroundB;
  engine::Handle<BuildingSite> upgradePlaygroundA, upgradePlaygroundB;
};

class EconomyBuilder {
 public:
  static EconomyRefs Build(engine::World& w, engine::Node& hall, const SiteUnlocks& unlocks);
  // "money" and "money-produce-ui".
  static void RegisterTemplates(engine::World& w);
  // A green banknote lying flat, `length` long, on a new child of `parent`.
  static engine::Node& Banknote(engine::World& w, engine::Node* parent, const engine::Vec3& at,
                                float length);

 private:
  static engine::Handle<engine::Node> PaymentArea(engine::World& w, engine::Node& hall);
  static BuildingSite& Site(engine::World& w, engine::Node& hall, const char* key,
                            const engine::Vec3& at, int price, engine::Node* building,
                            bool upgrade);
  static engine::Node* SeatPair(engine::World& w, engine::Node& hall, const char* name,
                                const std::vector<engine::Node*>& seats);
};

}  // namespace content
