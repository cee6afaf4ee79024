// Camera: a perspective view from its node (looking along the node's forward,
// +Z, up +Y), with a vertical field of view, clip planes and a clear colour.
// Its target is the screen, or an off-screen RenderTexture; Render() draws it
// into that texture at once (the screenshot tool), through the world's
// backend, or headless through an off-screen one (see RenderBackend.h). The
// screen shows the first active camera aimed at the screen.
//
//   auto rt = std::make_shared<engine::RenderTexture>(1242, 2208);
//   cam.SetTargetTexture(rt);
//   const bool drawn = cam.Render();   // rt->GetBitmap() holds the picture
//   cam.SetTargetTexture(nullptr);
//   rt->GetBitmap().WritePng(path);    // or EncodeToPng() for the bytes
#pragma once

#include "platform/core/Component.h"
#include "platform/render/RenderTexture.h"

namespace engine {

class Camera : public Component {
 public:
  Camera() = default;
  explicit Camera(float fieldOfView) : fov_(fieldOfView) {}

  float FieldOfView() const { return fov_; }  // vertical, degrees
  void SetFieldOfView(float degrees) { fov_ = degrees; }
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }
  void SetClipPlanes(float nearClip, float farClip) {
    near_ = nearClip;
    far_ = farClip;
  }
  const Vec4& ClearColor() const { return clear_; }
  void SetClearColor(const Vec4& c) { clear_ = c; }

  // Null: the screen.
  const RenderTexture::Ptr& TargetTexture() const { return target_; }
  void SetTargetTexture(RenderTexture::Ptr target) { target_ = std::move(target); }

  // World to view space in OpenGL's convention (looking down -Z), so the
  // projection below applies unchanged.
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;

  // Renders into the target texture now (screen canvas included); false when
  // there is no target or no backend that draws (headless without a GL
  // context), and then the image is left as it was.
  bool Render();

  // The first active, enabled camera aimed at the screen, depth first over the scene.
  static Camera* Main(World& world);

 private:
  float fov_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  Vec4 clear_{0.93f, 0.88f, 0.82f, 1};
  RenderTexture::Ptr target_;
};

}  // namespace engine
