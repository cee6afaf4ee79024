// PostProcessVolume: applies a profile's overrides (vignette, depth of field)
// to the picture. The renderer uses the volume on the camera's node, else the
// first active global one in the scene.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/PostProcessProfile.h"

namespace engine {

class Camera;

class PostProcessVolume : public Component {
 public:
  PostProcessVolume() : profile_(std::make_shared<PostProcessProfile>()) {}
  explicit PostProcessVolume(PostProcessProfile::Ptr profile) : profile_(std::move(profile)) {}

  const PostProcessProfile::Ptr& Profile() const { return profile_; }
  void SetProfile(PostProcessProfile::Ptr p) { profile_ = std::move(p); }
  bool IsGlobal() const { return global_; }
  void SetGlobal(bool g) { global_ = g; }

  // The volume that applies to `camera`'s picture, or null.
  static PostProcessVolume* For(const Camera& camera);

 private:
  PostProcessProfile::Ptr profile_;
  bool global_ = true;
};

}  // namespace engine
