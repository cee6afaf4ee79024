// VolumeComponent: one override of a post-process profile (depth of field,
// vignette). An inactive override is kept in the profile but not applied.
#pragma once

namespace engine {

class VolumeComponent {
 public:
  virtual ~VolumeComponent() = default;
  bool IsActive() const { return active_; }
  void SetActive(bool on) { active_ = on; }

 private:
  bool active_ = true;
};

}  // namespace engine
