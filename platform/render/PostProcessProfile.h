// PostProcessProfile: the overrides a post-process volume applies, at most
// one of each type. Shared by pointer, like a material.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/VolumeComponent.h"

namespace engine {

class PostProcessProfile {
 public:
  using Ptr = std::shared_ptr<PostProcessProfile>;

  // The override of type T, or null when the profile has none.
  template <class T>
  T* Get() const {
    for (auto& c : overrides_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // The override of type T, added when missing.
  template <class T>
  T& Add() {
    if (T* t = Get<T>()) return *t;
    overrides_.push_back(std::make_unique<T>());
    return static_cast<T&>(*overrides_.back());
  }
  size_t Count() const { return overrides_.size(); }

 private:
  std::vector<std::unique_ptr<VolumeComponent>> overrides_;
};

}  // namespace engine
