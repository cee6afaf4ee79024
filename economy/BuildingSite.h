// BuildingSite: a yellow pad with a price. While the nanny stands on it her
// building routine pays banknotes into it one by one (PlayerManager::
// StartBuilding); the 3D text on the pad shows how many are still missing.
// An ordinary site unlocks its hidden `building` when the price is complete
// (it grows into view, the pad shrinks away, and the site stays built across
// runs); an upgrade site tells the playground that is its `building` to
// upgrade itself, and the playground sets the next price.
//
// Nothing paid is lost: the saved count under key + "_PlacedMoney" counts a
// banknote from the moment it leaves the wallet, so a restart or a close while
// banknotes fly keeps wallet + placed count whole, and a site whose saved
// count has reached its price when it loads completes then.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace engine {
class Text3D;
}

class BuildingSite : public engine::Component {
 public:
  bool isUpgradeSite = false;
  std::string key;  // saved 1 once built (ordinary sites); key + "_PlacedMoney": banknotes paid
  // Ordinary site: the node it unlocks, inactive until built. Upgrade site:
  // the playground's node.
  engine::Handle<engine::Node> building;
  engine::Vec3 buildingScale{1};             // the local scale `building` grows to
  engine::Handle<engine::Text3D> moneyText;  // the banknotes still missing
  int32_t requiredMoney = 10;                // the price
  int32_t sentMoney = 0;                     // banknotes sent: placed plus in flight
  int32_t placedMoney = 0;                   // banknotes that have arrived

  static constexpr float kBuildDuration = 0.5f;

  std::string PlacedMoneyKey() const { return PlacedMoneyKeyOf(key); }
  static std::string PlacedMoneyKeyOf(const std::string& siteKey) {
    return siteKey + "_PlacedMoney";
  }

  // Reads the saved placed count into both counters and shows what is missing.
  void LoadResources();
  // The building routine sent one banknote toward the site.
  void SendMoney();
  // Stops the building routine once every missing banknote is on its way.
  void CheckSendingMoneyDone();
  // A sent banknote arrived.
  void PlaceMoney();
  // Completes the site once the placed banknotes reach the price.
  void CheckBuildingDone();
  // Shows the building (growing over `tweenDuration`; at once with 0) and
  // removes the pad.
  void Build(float tweenDuration);
  // Shrinks the pad away over `duration`, then destroys it.
  void RemoveRemainings(float duration);
  // An upgrade site's price is complete: the playground upgrades.
  void UpgradeBuilding();

  bool IsBuilt() const { return built; }
  // The nanny stands on the pad (inside its trigger), built or not.
  bool PlayerOnPad() const { return playerOnPad; }

 protected:
  void OnStart() override;
  void OnTriggerEnter(engine::Node& other) override;
  void OnTriggerExit(engine::Node& other) override;

 private:
  // The start-up of the site: the saved state, once, before anything is paid.
  void Restore();
  void ShowMissing(int32_t missing);
  void SaveSent();

  bool restored = false;
  bool built = false;
  bool playerOnPad = false;
};
