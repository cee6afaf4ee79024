// MaterialPropertyBlock: named colour parameters set on one renderer that
// override its shared material's, so one object can be tinted or made to glow
// without copying the material that a hundred others share.
#pragma once

#include <map>
#include <string>

#include "platform/core/Math.h"

namespace engine {

class MaterialPropertyBlock {
 public:
  bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
  // (0, 0, 0, 0) for a parameter that is not in the block.
  Vec4 GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Vec4(0) : it->second;
  }
  void SetColor(const std::string& name, const Vec4& c) { colors_[name] = c; }
  void Clear() { colors_.clear(); }
  bool IsEmpty() const { return colors_.empty(); }
  const std::map<std::string, Vec4>& Colors() const { return colors_; }

 private:
  std::map<std::string, Vec4> colors_;
};

}  // namespace engine
