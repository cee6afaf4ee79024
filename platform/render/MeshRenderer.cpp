/*
 * Resolves colours per call, so edits to a shared material show at once.
 */
#include "platform/render/MeshRenderer.h"

namespace engine {

Vec4 MeshRenderer::EffectiveColor(const std::string& name) const {
  if (block_.HasColor(name)) return block_.GetColor(name);
  if (material_ && material_->HasColor(name)) return material_->GetColor(name);
  // Also reached when the material lacks the name.
  return name == Material::kBaseColor ? Vec4(1) : Vec4(0, 0, 0, 1);
}

}  // namespace engine
