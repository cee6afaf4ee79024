#include "content/FeedbackBuilder.h"

#include "content/BandClearance.h"
#include "content/LabelClearance.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Text3D.h"
#include "player/FullSign.h"
#include "shell/Sparkle.h"

namespace content {

using engine::Mesh;
using engine::Node;
using engine::Vec3;
using engine::Vec4;

namespace {
// Deeper than the yellow pads, so a burst over a pad still shows.
constexpr Vec4 kStarGold{1.0f, 0.72f, 0.08f, 1};
constexpr Vec4 kStarPale{1.0f, 1.0f, 1.0f, 1};
constexpr Vec4 kFullRed{0.95f, 0.30f, 0.32f, 1};
}  // namespace

void FeedbackBuilder::RegisterTemplates(engine::World& w) {
  w.GetResources().RegisterTemplate(
      VrellTemplate::Sparkle::kTemplate, [](engine::World& world) -> Node& {
        Node& root = world.CreateNode("Sparkle");
        // Eight little diamonds, gold and pale in turn.
        for (int i = 0; i < 8; ++i) {
          const float s = i % 2 == 0 ? 0.3f : 0.2f;
          Shapes::Part(world, &root, "Star", Mesh::Box(Vec3(s)), i % 2 == 0 ? kStarGold : kStarPale,
                       Vec3(0), {45, 45, 0});
        }
        root.AddComponent<VrellTemplate::Sparkle>();
        return root;
      });
}

Node& FeedbackBuilder::FullSign(engine::World& w, Node& nanny,
                                std::vector<engine::Handle<engine::RectTransform>> keepOff) {
  Node& holder = w.CreateNode("FullSign", &nanny);
  Node& sign = w.CreateNode("Sign", &holder);
  auto& text = sign.AddComponent<engine::Text3D>();
  text.text = "FULL";
  text.size = 0.5f;
  text.color = kFullRed;
  text.outlineColor = Palette::kWhite;
  text.facing = engine::Text3D::Facing::Camera;
  // Over the largest stack it would rise under the top band: then it comes
  // down beside the stack's top, on the side away from its lean. On the
  // hidden sign it is created when the sign first shows, so each frame it
  // runs after FullSign has put the sign over the stack.
  auto& clear = sign.AddComponent<BandClearance>();
  clear.halfHeight = 0.32f;
  clear.maxDrop = 3;
  clear.aside = 1.05f;
  if (Node* stack = nanny.FindChild("StackPoint")) clear.asideFrom = stack->GetHandle();
  // Then, where it would cover a seat's bubbles or a machine's bar, it moves
  // off them: those say what to do at the station she walks up to.
  auto& off = sign.AddComponent<LabelClearance>();
  off.halfSize = {::FullSign::kHalfWidth, clear.halfHeight};
  off.keepOff = std::move(keepOff);
  sign.SetActive(false);
  holder.AddComponent<::FullSign>();
  return holder;
}

}  // namespace content
