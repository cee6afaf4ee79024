#include "app/icons/IconPainter.h"

#include <cmath>

#include "content/NurseryScene.h"
#include "content/Palette.h"
#include "platform/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTexture.h"

namespace icons {

namespace {

// Her face and shoulders, seen a little from her right and above, as the
// follow camera never shows her: close enough to read at 48 pixels.
constexpr engine::Vec3 kAim{0, 1.74f, 0};
constexpr engine::Vec3 kFrom{1.5f, 3.5f, 3.0f};  // in her frame, from her feet
constexpr float kFullFov = 22.0f;                // degrees, for Fit::Full
constexpr float kSafeShare = 0.8f;               // of a maskable icon's side

bool HasLight(const engine::Node& n) {
  for (const auto& c : n.Components())
    if (engine::ComponentCast<engine::Light>(c.get())) return true;
  for (const engine::Node* child : n.Children())
    if (HasLight(*child)) return true;
  return false;
}

// The mean of each 2 x 2 block.
engine::Bitmap Halve(const engine::Bitmap& big) {
  engine::Bitmap out(big.Width() / 2, big.Height() / 2);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += big.At(2 * x + dx, 2 * y + dy)[c];
        out.Pixels()[(static_cast<size_t>(y) * out.Width() + x) * 4 + c] =
            static_cast<uint8_t>((sum + 2) / 4);
      }
  return out;
}

}  // namespace

IconPainter::IconPainter() : world_(std::make_unique<engine::Engine>()) {
  renderer_ = std::make_unique<engine::GlRenderer>();
  if (!renderer_->Ok()) {
    error_ = renderer_->Error();
    return;
  }
  world_->LoadScene(content::NurseryScene::Register(*world_));
  for (int i = 0; i < 3; ++i) world_->Frame(1.0f / 60);  // she stands in her idle pose
  engine::Node* nanny = world_->FindNode("Player");
  if (!nanny) {
    error_ = "the scene has no nanny";
    return;
  }
  for (engine::Node* root : world_->Roots())
    if (root != nanny && !HasLight(*root)) root->SetActive(false);
  // She turns to the sun, so that the camera in front of her sees her lit side.
  for (engine::Node* root : world_->Roots())
    for (const auto& c : root->Components())
      if (auto* light = engine::ComponentCast<engine::Light>(c.get())) {
        const engine::Vec3 from = -light->Direction();
        nanny->SetForward(glm::normalize(engine::Vec3(from.x, 0, from.z)));
      }
}

IconPainter::~IconPainter() {
  world_.reset();  // its nodes go while the renderer's context is still current
  renderer_.reset();
}

engine::Bitmap IconPainter::Paint(int size, Fit fit) {
  if (!error_.empty() || size <= 0) return engine::Bitmap(1, 1);
  engine::Node* nanny = world_->FindNode("Player");
  engine::Node& eye = world_->CreateNode("IconCamera");
  const engine::Vec3 base = nanny->Position();
  const engine::Quat facing = nanny->Rotation();
  eye.SetPosition(base + facing * kFrom);
  eye.LookAt(base + facing * kAim);
  // The maskable one sees a wider field, so she fills its safe middle as she
  // fills the whole of the other.
  const float half = glm::radians(kFullFov) * 0.5f;
  const float fov =
      fit == Fit::Maskable ? glm::degrees(2 * std::atan(std::tan(half) / kSafeShare)) : kFullFov;
  engine::Camera& camera = eye.AddComponent<engine::Camera>(fov);
  camera.SetClearColor(content::Palette::kWall);
  engine::RenderTexture target(size * 2, size * 2);
  const bool drawn = renderer_->RenderCamera(*world_, camera, target);
  eye.Destroy();
  world_->Frame(1.0f / 60);  // the camera goes at the frame's end
  if (!drawn) return engine::Bitmap(1, 1);
  return Halve(target.GetBitmap());
}

}  // namespace icons
