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

// Window pixels of the view from a camera, as the renderer projects them.
struct View {
  Vec3 from, right, up, ahead;
  Vec2 window;
  float tanHalf, nearClip;
  // Pixels per world unit at the depth of `p`; 0 behind the camera.
  float PerUnit(const Vec3& p) const {
    const float depth = glm::dot(p - from, ahead);
    return depth <= nearClip ? 0 : window.y * 0.5f / (depth * tanHalf);
  }
  Vec2 At(const Vec3& p, float perUnit) const {
    return {window.x * 0.5f + glm::dot(p - from, right) * perUnit,
            window.y * 0.5f - glm::dot(p - from, up) * perUnit};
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
    const View view{eye.Position(), eye.Right(), eye.Up(),
                    eye.Forward(),  window,      std::tan(glm::radians(cam->FieldOfView()) * 0.5f),
                    cam->NearClip()};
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
        const float perUnit = view.PerUnit(c);
        seen = seen && perUnit > 0;
        b.Add(view.At(c, perUnit));
      }
      if (seen) others.push_back(b);
    }

    // The least move of its box at `p` that clears them all, or none.
    const auto best = [&](const Vec3& p, int prefer) -> std::optional<Move> {
      const float perUnit = view.PerUnit(p);
      if (perUnit <= 0) return Move{};
      const Vec2 c = view.At(p, perUnit), half = halfSize * perUnit;
      Box self;
      self.Add(c - half);
      self.Add(c + half);
      const auto clear = [&](const Box& b) {
        if (b.min.x < 0 || b.max.x > window.x || b.min.y < band || b.max.y > window.y) return false;
        for (const Box& o : others)
          if (b.Overlaps(o, gap)) return false;
        return true;
      };
      bool overlapping = false;
      for (const Box& o : others) overlapping = overlapping || self.Overlaps(o, gap);
      if (!overlapping) return Move{};
      std::optional<Move> found;
      float cheapest = 0;
      for (const Box& o : others)
        for (int way = 0; way < kWays; ++way) {
          Vec2 by(0);
          switch (way) {
            case kDown:
              by.y = o.max.y + gap - self.min.y;
              break;
            case kUp:
              by.y = o.min.y - gap - self.max.y;
              break;
            case kLeft:
              by.x = o.min.x - gap - self.max.x;
              break;
            case kRight:
              by.x = o.max.x + gap - self.min.x;
              break;
          }
          const float length = std::abs(by.x) + std::abs(by.y);
          if ((way == kDown || way == kRight) ? (by.x + by.y) <= 0 : (by.x + by.y) >= 0) continue;
          Box moved = self;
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

    if (const std::optional<Move> first = best(at, way_); first && first->way >= 0) {
      // Nearer first, eased in over its own height, then the move worked out again
      // at the depth it comes to (nearer, it shows a little larger).
      const float perUnit = view.PerUnit(at);
      const float k = std::min(glm::length(first->by) / (2 * halfSize.y * perUnit), 1.0f);
      const float away = glm::length(at - view.from);
      if (away > pull * k) at = view.from + (at - view.from) * ((away - pull * k) / away);
      taken = *first;
      if (const std::optional<Move> again = best(at, first->way); again && again->way >= 0)
        taken = *again;
      const float near = view.PerUnit(at);
      if (near > 0) at += view.right * (taken.by.x / near) - view.up * (taken.by.y / near);
    }
  }
  way_ = taken.way;
  self.SetPosition(at);
  written_ = self.LocalPosition();
}

}  // namespace content
