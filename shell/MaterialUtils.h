// MaterialUtils: colour codes and colour changes on materials and renderers.
// A colour times a power scales all four channels, alpha included. Changes
// through a renderer's property block leave its shared material untouched;
// the Duplicate... calls give the renderer a copy of its own instead.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"

namespace VrellUtils::MaterialManagament {

class MaterialUtils {
 public:
  // "RRGGBBAA" in uppercase hex, no "#": each channel × 255, rounded to
  // nearest (ties to even), clamped to 0..255.
  static std::string GetCode(const engine::Vec4& color);
  // The colour of "#" + code (RGB, RGBA, RRGGBB or RRGGBBAA); (0, 0, 0, 0)
  // when it is not one of those.
  static engine::Vec4 GetColor(const std::string& code);

  // A copy named after `mat` with "-generated" added.
  static engine::Material::Ptr Duplicate(const engine::Material& mat);
  // A duplicate whose `shaderVariableName` parameter is color × colorPower, or,
  // with no name, whose main colour is `color` unscaled.
  static engine::Material::Ptr CopyWithChangeColor(const engine::Material& mat,
                                                   const engine::Vec4& color,
                                                   const std::string& shaderVariableName,
                                                   float colorPower);
  // Sets color × colorPower in the renderer's block under the name
  // ("_BaseColor" when empty).
  static void SetColor(engine::MeshRenderer& rend, const engine::Vec4& color,
                       const std::string& shaderVariableName, float colorPower);
  static void SetIntensity(engine::MaterialPropertyBlock& block, const engine::Vec4& color,
                           const std::string& shaderVariableName, float colorPower);
  // The shared material's emission × colorPower into the renderer's block.
  static void SetIntensity(engine::MeshRenderer& rend, float colorPower);
  // The renderer gets a duplicate of its material (nothing without one).
  static void DuplicateMaterial(engine::MeshRenderer& rend);
  static void DuplicateWithChangeColor(engine::MeshRenderer& rend, const engine::Vec4& color,
                                       const std::string& shaderVariableName, float colorPower);
};

}  // namespace VrellUtils::MaterialManagament
