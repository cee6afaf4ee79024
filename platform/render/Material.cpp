/*
 * Builds materials that hold a base and an emission colour from the start, so HasColor is true for
 * both.
 */
#include "platform/render/Material.h"

namespace engine {

Material::Material(std::string name, const Vec4& color) : name_(std::move(name)) {
  colors_[kBaseColor] = color;
  colors_[kEmissionColor] = Vec4(0, 0, 0, 1);
}

Material::Ptr Material::Make(std::string name, const Vec4& color, const Vec4& emission) {
  auto m = std::make_shared<Material>(std::move(name), color);
  m->SetEmissionColor(emission);
  return m;
}

Vec4 Material::GetColor(const std::string& name) const {
  // find keeps a lookup from adding an entry, as operator[] would.
  auto it = colors_.find(name);
  return it == colors_.end() ? Vec4(0) : it->second;
}

}  // namespace engine
