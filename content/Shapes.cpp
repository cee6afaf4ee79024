/*
 * Builds scene nodes from primitives, each created under the given parent and placed in its local
 * space. Pads are made of boxes, boxes go through the general mesh helper, and that helper takes
 * its material from a colour cache shared by the whole process. The remaining helpers add
 * colliders or bare nodes and draw nothing.
 */
#include "content/Shapes.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "content/NurseryLayout.h"
#include "content/Palette.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace content {

engine::Material::Ptr Shapes::Paint(const engine::Vec4& c) {
  static std::map<std::tuple<float, float, float, float>, engine::Material::Ptr> cache;
  // The key is the exact four floats, so colours differing in the last bit get separate materials.
  // A new key starts as a null pointer, filled just below; changing a returned material recolours
  // every part that shares it.
  auto& m = cache[{c.x, c.y, c.z, c.w}];
  if (!m) m = engine::Material::Make("paint", c);
  return m;
}

engine::Node& Shapes::Part(engine::World& w, engine::Node* parent, const std::string& name,
                           engine::Mesh::Ptr mesh, const engine::Vec4& color,
                           const engine::Vec3& position, const engine::Vec3& euler,
                           bool castShadow) {
  engine::Node& n = w.CreateNode(name, parent);
  n.SetLocalPosition(position);
  n.SetLocalEulerAngles(euler);
  n.AddComponent<engine::MeshRenderer>(std::move(mesh), Paint(color), castShadow);
  return n;
}

engine::Node& Shapes::Box(engine::World& w, engine::Node* parent, const std::string& name,
                          const engine::Vec3& size, const engine::Vec4& color,
                          const engine::Vec3& position, float radius) {
  return Part(w, parent, name,
              radius > 0 ? engine::Mesh::RoundedBox(size, radius) : engine::Mesh::Box(size), color,
              position);
}

engine::Node& Shapes::Pad(engine::World& w, engine::Node* parent, const std::string& name,
                          const engine::Vec2& size, const engine::Vec4& color,
                          const engine::Vec3& position) {
  // Raised by half its 0.04 thickness, so the rim's underside rests at the given position.
  engine::Node& rim = Box(w, parent, name, {size.x, 0.04f, size.y}, Palette::kWhite,
                          position + engine::Vec3(0, 0.02f, 0), 0.1f);
  // A child of the rim, so its offset counts from the rim's centre: its top is at 0.055, 0.015
  // above the white, which shows as a 0.125 border on each side.
  Box(w, &rim, "Fill", {size.x - 0.25f, 0.05f, size.y - 0.25f}, color, {0, 0.01f, 0}, 0.08f);
  return rim;
}

engine::BoxCollider& Shapes::PadTrigger(engine::Node& node, const engine::Vec2& size,
                                        const engine::Vec3& position) {
  // Twice the radius, because the inset applies at both ends of each axis; the 0.1 floor below
  // keeps a small pad's volume from reaching zero or negative size.
  const float inset = 2 * NurseryLayout::kNannyRadius;
  return node.AddComponent<engine::BoxCollider>(
      engine::Vec3(std::max(size.x - inset, 0.1f), 2, std::max(size.y - inset, 0.1f)),
      position + engine::Vec3(0, 1, 0), true);
}

engine::Node& Shapes::Empty(engine::World& w, engine::Node* parent, const std::string& name,
                            const engine::Vec3& position, const engine::Vec3& euler) {
  engine::Node& n = w.CreateNode(name, parent);
  n.SetLocalPosition(position);
  n.SetLocalEulerAngles(euler);
  return n;
}

engine::Node& Shapes::Solid(engine::World& w, engine::Node* parent, const std::string& name,
                            const engine::Vec3& size, const engine::Vec3& position) {
  engine::Node& n = w.CreateNode(name, parent);
  n.SetLocalPosition(position);
  n.AddComponent<engine::BoxCollider>(size);
  return n;
}

}  // namespace content
