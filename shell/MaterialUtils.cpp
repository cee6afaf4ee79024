/*
 * Converts colours to and from hex codes and recolours renderers in two ways. The property block
 * methods override values for one renderer and leave its material alone, while the duplicate
 * methods give the renderer a material copy of its own.
 */
#include "shell/MaterialUtils.h"

#include <cmath>
#include <cstdio>

namespace VrellUtils::MaterialManagament {

namespace {
const std::string& NameOr(const std::string& name) {
  // An empty name stands for the base colour property.
  static const std::string base = engine::Material::kBaseColor;
  return name.empty() ? base : name;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string MaterialUtils::GetCode(const engine::Vec4& color) {
  // Eight hex digits and the closing null.
  char out[9];
  for (int i = 0; i < 4; ++i) {
    // nearbyint rounds ties to even in the default rounding mode.
    float v = std::nearbyint(color[i] * 255.0f);
    // Written as a negated test because every comparison with NaN is false.
    if (!(v >= 0)) v = 0;  // NaN too
    if (v > 255) v = 255;
    // Each call writes two digits and a null that the next call overwrites. A channel of 0.5 gives
    // 127.5, rounds to 128 and prints as 80.
    std::snprintf(out + 2 * i, 3, "%02X", static_cast<unsigned>(v));
  }
  return std::string(out, 8);
}

engine::Vec4 MaterialUtils::GetColor(const std::string& code) {
  const size_t n = code.size();
  // Accepts RGB or RGBA with one or two digits per channel and no leading #; other lengths, or a
  // character that is not a hex digit, give all zeros, alpha included.
  if (n != 3 && n != 4 && n != 6 && n != 8) return engine::Vec4(0);
  int digits[8];
  for (size_t i = 0; i < n; ++i)
    if ((digits[i] = HexDigit(code[i])) < 0) return engine::Vec4(0);
  // "F80" gives 255, 136 and 0, while "FF8000" gives 255, 128 and 0.
  const bool shortForm = n <= 4;
  const size_t channels = shortForm ? n : n / 2;
  // Alpha starts at 1 and stays so when the code has no alpha digits.
  engine::Vec4 c(0, 0, 0, 1);
  for (size_t i = 0; i < channels; ++i) {
    // A short digit stands for itself twice: F is FF.
    const int v = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
    c[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
  }
  return c;
}

engine::Material::Ptr MaterialUtils::Duplicate(const engine::Material& mat) {
  auto copy = std::make_shared<engine::Material>(mat);
  copy->SetName(mat.Name() + "-generated");
  return copy;
}

engine::Material::Ptr MaterialUtils::CopyWithChangeColor(const engine::Material& mat,
                                                         const engine::Vec4& color,
                                                         const std::string& shaderVariableName,
                                                         float colorPower) {
  engine::Material::Ptr copy = Duplicate(mat);
  // colorPower counts only when a property is named; with an empty name the colour is set
  // unscaled.
  if (!shaderVariableName.empty())
    copy->SetColor(shaderVariableName, color * colorPower);
  else
    copy->SetColor(color);
  return copy;
}

void MaterialUtils::SetColor(engine::MeshRenderer& rend, const engine::Vec4& color,
                             const std::string& shaderVariableName, float colorPower) {
  engine::MaterialPropertyBlock block;
  // The current block is read first, so the renderer's other overrides survive when it is written
  // back.
  rend.GetPropertyBlock(block);
  block.SetColor(NameOr(shaderVariableName), color * colorPower);
  rend.SetPropertyBlock(block);
}

void MaterialUtils::SetIntensity(engine::MaterialPropertyBlock& block, const engine::Vec4& color,
                                 const std::string& shaderVariableName, float colorPower) {
  // Changes only the caller's block; it takes effect once the caller sets it on a renderer.
  block.SetColor(NameOr(shaderVariableName), color * colorPower);
}

void MaterialUtils::SetIntensity(engine::MeshRenderer& rend, float colorPower) {
  engine::MaterialPropertyBlock block;
  rend.GetPropertyBlock(block);
  const engine::Material* shared = rend.GetMaterial().get();
  // The base is the material's emission, not the block's, so calls do not build up: power 2 set
  // twice still gives double, not fourfold. Without a material the emission is zero.
  const engine::Vec4 emission = shared ? shared->EmissionColor() : engine::Vec4(0);
  block.SetColor(engine::Material::kEmissionColor, emission * colorPower);
  rend.SetPropertyBlock(block);
}

void MaterialUtils::DuplicateMaterial(engine::MeshRenderer& rend) {
  // The copy is finished before SetMaterial runs, so the old material is read while the renderer
  // still holds it.
  if (const engine::Material* m = rend.GetMaterial().get()) rend.SetMaterial(Duplicate(*m));
}

void MaterialUtils::DuplicateWithChangeColor(engine::MeshRenderer& rend, const engine::Vec4& color,
                                             const std::string& shaderVariableName,
                                             float colorPower) {
  if (const engine::Material* m = rend.GetMaterial().get())
    rend.SetMaterial(CopyWithChangeColor(*m, color, shaderVariableName, colorPower));
}

}  // namespace VrellUtils::MaterialManagament
