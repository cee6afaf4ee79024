// Light: a directional light shining along its node's forward, with a colour,
// an intensity and the ambient fill that lights the side turned away. The
// renderer uses the first active one; without any it uses a warm default.
#pragma once

#include "platform/core/Component.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
 public:
  Light() = default;
  Light(const Vec4& color, float intensity) : color_(color), intensity_(intensity) {}

  LightType Type() const { return LightType::Directional; }
  const Vec4& Color() const { return color_; }
  void SetColor(const Vec4& c) { color_ = c; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  const Vec4& AmbientColor() const { return ambient_; }
  void SetAmbientColor(const Vec4& c) { ambient_ = c; }
  Vec3 Direction() const { return GetNode().Forward(); }  // the way the light travels

  // The warm sun of the default look.
  static constexpr Vec4 kWarmColor{1.0f, 0.95f, 0.85f, 1};
  static constexpr Vec4 kAmbientFill{0.55f, 0.56f, 0.62f, 1};

 private:
  Vec4 color_ = kWarmColor;
  float intensity_ = 1;
  Vec4 ambient_ = kAmbientFill;
};

}  // namespace engine
