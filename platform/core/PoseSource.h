// PoseSource: something that owes nodes their local pose and writes it when
// asked. An animator marks its joints as owed each frame instead of posing
// them, and a node asks its source the first time its pose is read or
// written, so joints nobody looks at (a headless run) cost nothing.
#pragma once

namespace engine {

class PoseSource {
 public:
  // Writes every pose still owed (and marks those nodes settled).
  virtual void WritePendingPose() = 0;

 protected:
  ~PoseSource() = default;
};

}  // namespace engine
