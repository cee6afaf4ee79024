#include "content/LabelClearance.h"

#include <cmath>
#include <optional>

#include "content/HudBuilder.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "shell/UIManager.h"

namespace content {

using engine::Vec2;
using engine::Vec3;

namespace {

struct Box {
  Vec2 min{1e9f}, max{-1e9f};
  void Add(Vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool Overlaps(const Box& o, float gap) const {
    return min.x < o.max.x + gap && o.min.x < max.x + gap && min.y < o.max.y + gap &&
           o.min.y < max.y + gap;
  }
};

// The ways it may go, and what each costs a pixel: down lies over her own
// stack, up farthest from it.
enum Way { kDown, kLeft, kRight, kUp, kWays };
constexpr float kCost[kWays] = {1.0f, 1.25f, 1.25f, 2.0f};
constexpr float kKeepWay = 0.75f;  // the way taken last frame costs this much less

// Window pixels (origin top left) of the view from a camera, as the renderer
// projects them.
struct View {
  engine::Mat4 viewProj;
  Vec2 window;
  // False behind the camera.
  bool At(const Vec3& p, Vec2& out) const {
    const engine::Vec4 clip = viewProj * engine::Vec4(p, 1);
    if (clip.w <= 1e-4f) return false;
    out = {(clip.x / clip.w * 0.5f + 0.5f) * window.x, (0.5f - clip.y / clip.w * 0.5f) * window.y};
    return true;
  }
};

struct Move {
  int way = -1;
  Vec2 by{0};  // pixels, y down
};

}  // namespace

void LabelClearance::Place() {
  engine::Node& self = GetNode();
  // Moved by someone else since this component last wrote: that is its place now.
  if (!placed_ || self.LocalPosition() != written_) rest_ = self.LocalPosition();
  placed_ = true;
  const engine::Node* parent = self.Parent();
  Vec3 at = parent ? parent->TransformPoint(rest_) : rest_;

  if (!camera_) camera_ = engine::Camera::Main(GetWorld());
  const engine::Camera* cam = camera_.Get();
  const Vec2 window = GetWorld().GetInput().WindowSize();
  Move taken;
  if (cam && window.x > 0 && window.y > 0) {
    const engine::Node& eye = cam->GetNode();
    const Vec3 from = eye.Position(), right = eye.Right(), up = eye.Up();
    const View view{cam->ProjectionMatrix(window.x / window.y) * cam->ViewMatrix(), window};
    float band = 0;
    if (const VrellTemplate::UIManager* ui = VrellTemplate::UIManager::instance.Get())
      if (const engine::Canvas* c = ui->GetNode().GetComponent<engine::Canvas>();
          c && ui->GetNode().ActiveInHierarchy())
        band = HudBuilder::kTopBandBottom * c->ScaleFactor();

    // The labels that show, on the screen.
    std::vector<Box> others;
    for (const auto& handle : keepOff) {
      const engine::RectTransform* r = handle.Get();
      if (!r || !r->GetNode().ActiveInHierarchy()) continue;
      if (const auto* group = r->GetNode().GetComponent<engine::CanvasGroup>();
          group && group->alpha < 0.05f)
        continue;
      Box b;
      bool seen = true;
      for (const Vec3& c : r->WorldCorners()) {
        Vec2 px(0);
        seen = seen && view.At(c, px);
        b.Add(px);
      }
      if (seen) others.push_back(b);
    }

    // The least move of its box at `p` that clears them all, or none.
    const auto best = [&](const Vec3& p, int prefer) -> std::optional<Move> {
      Box box;
      for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
          Vec2 px(0);
          if (!view.At(p + right * (x * halfSize.x) + up * (y * halfSize.y), px)) return Move{};
          box.Add(px);
        }
      // Kept in the window below the band, or no farther out than it was.
      const Vec2 lo = glm::min(Vec2(0, band), box.min), hi = glm::max(window, box.max);
      const auto clear = [&](const Box& b) {
        if (b.min.x < lo.x || b.min.y < lo.y || b.max.x > hi.x || b.max.y > hi.y) return false;
        for (const Box& o : others)
          if (b.Overlaps(o, gap)) return false;
        return true;
      };
      bool overlapping = false;
      for (const Box& o : others) overlapping = overlapping || box.Overlaps(o, gap);
      if (!overlapping) return Move{};
      std::optional<Move> found;
      float cheapest = 0;
      for (const Box& o : others)
        for (int way = 0; way < kWays; ++way) {
          Vec2 by(0);
          switch (way) {
            case kDown:
              by.y = o.max.y + gap - box.min.y;
              break;
            case kUp:
              by.y = o.min.y - gap - box.max.y;
              break;
            case kLeft:
              by.x = o.min.x - gap - box.max.x;
              break;
            case kRight:
              by.x = o.max.x + gap - box.min.x;
              break;
          }
          const float length = std::abs(by.x) + std::abs(by.y);
          if ((way == kDown || way == kRight) ? (by.x + by.y) <= 0 : (by.x + by.y) >= 0) continue;
          Box moved = box;
          moved.min += by;
          moved.max += by;
          if (!clear(moved)) continue;
          const float cost = length * kCost[way] * (way == prefer ? kKeepWay : 1.0f);
          if (!found || cost < cheapest) {
            found = Move{way, by};
            cheapest = cost;
          }
        }
      return found;
    };

    // Window pixels a world unit along `axis` from `p` moves by.
    const auto pixels = [&](const Vec3& p, const Vec3& axis) {
      Vec2 a(0), b(0);
      return view.At(p, a) && view.At(p + axis, b) ? b - a : Vec2(0);
    };
    if (const std::optional<Move> first = best(at, way_); first && first->way >= 0) {
      // Nearer first, eased in over its own height, then the move worked out
      // again at the depth it comes to (nearer, it shows a little larger).
      const float height = std::abs(pixels(at, up).y) * 2 * halfSize.y;
      const float k = height > 0 ? std::min(glm::length(first->by) / height, 1.0f) : 1.0f;
      const float away = glm::length(at - from);
      if (away > pull * k) at = from + (at - from) * ((away - pull * k) / away);
      taken = *first;
      if (const std::optional<Move> again = best(at, first->way); again && again->way >= 0)
        taken = *again;
      const float alongRight = pixels(at, right).x, alongUp = pixels(at, up).y;
      if (alongRight != 0 && alongUp != 0)
        at += right * (taken.by.x / alongRight) + up * (taken.by.y / alongUp);
    }
  }
  way_ = taken.way;
  self.SetPosition(at);
  written_ = self.LocalPosition();
}

}  // namespace content
