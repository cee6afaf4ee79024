// Billboard: keeps its node turned the way the main camera looks, so the need
// icons over a seat and the emojis over a mother face the player whichever
// way their owner turns.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Camera;
}

namespace content {

class Billboard : public engine::Component {
 protected:
  void OnStart() override { Face(); }
  void OnUpdate() override { Face(); }

 private:
  void Face();
  engine::Handle<engine::Camera> camera;
};

}  // namespace content
