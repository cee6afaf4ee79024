// MeshRenderer: draws its node's mesh with a shared material, the colours of
// its property block taking precedence. A shadow caster gets a soft blob
// shadow on the floor under it (off by default: set it on a character's body
// or an item, not on every part).
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(Mesh::Ptr mesh, Material::Ptr material, bool castShadow = false)
      : mesh_(std::move(mesh)), material_(std::move(material)), castShadow_(castShadow) {}

  const Mesh::Ptr& GetMesh() const { return mesh_; }
  void SetMesh(Mesh::Ptr mesh) { mesh_ = std::move(mesh); }
  // The shared material; replacing it changes only this renderer.
  const Material::Ptr& GetMaterial() const { return material_; }
  void SetMaterial(Material::Ptr material) { material_ = std::move(material); }

  // Copies the renderer's block into `out` (an empty block when none was set).
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  bool HasPropertyBlock() const { return !block_.IsEmpty(); }

  bool CastsShadow() const { return castShadow_; }
  void SetCastShadow(bool on) { castShadow_ = on; }

  // What is drawn: a parameter of the block, else the material's, else
  // white / black (no material).
  Vec4 EffectiveColor(const std::string& name = Material::kBaseColor) const;
  Vec4 EffectiveEmission() const { return EffectiveColor(Material::kEmissionColor); }

 private:
  Mesh::Ptr mesh_;
  Material::Ptr material_;
  MaterialPropertyBlock block_;
  bool castShadow_ = false;
};

}  // namespace engine
