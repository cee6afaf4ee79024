// PadPrice: keeps a building site's price figure readable while the nanny
// stands on the pad paying it. The figure lies flat on the pad, where her
// legs and the banknotes flying into the pad would hide it; while she is on
// the pad it comes toward the camera along its line of sight, shrunk by as
// much, so it shows at the same place and size on the screen, drawn over
// her legs and the notes. Off the pad it lies on the floor again. The
// banknote icon beside the figure carries one too.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class BuildingSite;

namespace engine {
class Camera;
}

namespace content {

class PadPrice : public engine::Component {
 public:
  engine::Handle<BuildingSite> site;  // whose pad it lies on
  float pull = 0.4f;                  // the share of the way to the camera it comes

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Vec3 rest_{0};  // its own local place and scale on the pad
  engine::Vec3 restScale_{1};
  engine::Handle<engine::Camera> camera_;
  bool lifted_ = false;
};

}  // namespace content
