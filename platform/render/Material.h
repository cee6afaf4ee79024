// Material: how a surface looks: a name, a main colour ("_BaseColor") and an
// emission colour ("_EmissionColor") among named colour parameters. Renderers
// share materials by pointer; a material is a plain value, so the game copies
// one (with a "-generated" name) to recolour a single object.
// Colours are Vec4 (r, g, b, a) in 0..1; an alpha below 1 draws see-through.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace engine {

class Material {
 public:
  using Ptr = std::shared_ptr<Material>;
  static constexpr const char* kBaseColor = "_BaseColor";
  static constexpr const char* kEmissionColor = "_EmissionColor";

  explicit Material(std::string name = "Material", const Vec4& color = Vec4(1));
  static Ptr Make(std::string name, const Vec4& color, const Vec4& emission = Vec4(0, 0, 0, 1));

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The main colour: the "_BaseColor" parameter.
  Vec4 Color() const { return GetColor(kBaseColor); }
  void SetColor(const Vec4& c) { SetColor(kBaseColor, c); }
  // The "_EmissionColor" parameter: black (no glow) unless set.
  Vec4 EmissionColor() const { return GetColor(kEmissionColor); }
  void SetEmissionColor(const Vec4& c) { SetColor(kEmissionColor, c); }

  bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
  // (0, 0, 0, 0) for a parameter that was never set.
  Vec4 GetColor(const std::string& name) const;
  void SetColor(const std::string& name, const Vec4& c) { colors_[name] = c; }
  const std::map<std::string, Vec4>& Colors() const { return colors_; }

 private:
  std::string name_;
  std::map<std::string, Vec4> colors_;
};

}  // namespace engine
