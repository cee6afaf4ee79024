// TutorialBase: the base of a tutorial that is shown a limited number of
// times. It counts completed showings in the saved store under its key, and
// drives the hand picture and instruction line of the UI manager's tutorial
// panel. A derived class calls Construct at creation; a tutorial whose count
// is reached removes itself there, before it could be shown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/Panel.h"

namespace VrellTemplate {

class TutorialBase : public Panel {
 public:
  // Completed showings: the saved value under the key (0 when absent).
  int32_t GetCount() const;
  // Fades the tutorial panel in over 0.5 s.
  void Activate();
  // Stops the hand's and the text's tweens, counts one showing, fades the
  // panel out over 0.5 s and then removes this component. Only the first call
  // counts: a tutorial ends once.
  void Deactivate();

 protected:
  TutorialBase() = default;
  // Remembers the key; removes this component when `count` showings are
  // reached; takes the panel's hand and text and resets them to scale 1 and white.
  void Construct(std::string key, int32_t count);

  engine::Handle<engine::RectTransform> handRect;
  engine::Handle<engine::RectTransform> textRect;
  engine::Handle<engine::Text> instructionText;

 private:
  std::string key_;
  bool ended_ = false;
};

}  // namespace VrellTemplate
