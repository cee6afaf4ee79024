// AudioSystem: the World's sound sources and the device they play on (placeholder).
#pragma once

namespace engine {

class AudioSystem {
 public:
  void Update() {}  // after the frame: push source state to the device
};

}  // namespace engine
