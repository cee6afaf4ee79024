// BackgroundMusic: a scene component that starts the sound table's looping
// tune once per run. The tune's source lives on the persistent sound manager,
// so a scene reload finds it still playing and leaves it alone.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace content {

class BackgroundMusic : public engine::Component {
 public:
  std::string soundName = "music";

 protected:
  void OnStart() override;
};

}  // namespace content
