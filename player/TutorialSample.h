// TutorialSample: the tap-and-hold tutorial, shown at most once. When first
// enabled it puts "TAP & HOLD TO CONTROL" on the tutorial panel, the text
// swelling and shrinking slowly and the hand pressing in a loop; the scene
// ends it by calling KillTutorial.
#pragma once

#include "platform/core/Store.h"
#include "platform/tween/Tween.h"
#include "player/TutorialBase.h"

namespace VrellTemplate {

class TutorialSample : public TutorialBase {
 public:
  static constexpr const char* kKey = "tutorial-sample";
  static constexpr int32_t kShowings = 1;  // shown at most this often
  // Whether a sample made on `store` now would show.
  static bool WillShow(const engine::Store& store) { return store.GetInt(kKey, 0) < kShowings; }

  // Stops the hand's loop and ends the tutorial (one showing counted).
  void KillTutorial();
  bool IsShowing() const { return tween.IsActive(); }

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void ShowTutorial();
  engine::Tween tween;  // the hand's pressing loop
};

}  // namespace VrellTemplate
