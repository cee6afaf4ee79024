// Shapes: small helpers that put a coloured primitive on a new child node, so
// the builders read as a list of parts. Materials are shared by colour.
#pragma once

#include <string>

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace content {

class Shapes {
 public:
  // One material per colour for the run.
  static engine::Material::Ptr Paint(const engine::Vec4& color);
  // A child at `position` (local to `parent`) drawing `mesh` in `color`.
  static engine::Node& Part(engine::World& w, engine::Node* parent, const std::string& name,
                            engine::Mesh::Ptr mesh, const engine::Vec4& color,
                            const engine::Vec3& position,
                            const engine::Vec3& euler = engine::Vec3(0), bool castShadow = false);
  static engine::Node& Box(engine::World& w, engine::Node* parent, const std::string& name,
                           const engine::Vec3& size, const engine::Vec4& color,
                           const engine::Vec3& position, float radius = 0.08f);
  // A flat coloured square on the floor with a white rim (interaction pads).
  static engine::Node& Pad(engine::World& w, engine::Node* parent, const std::string& name,
                           const engine::Vec2& size, const engine::Vec4& color,
                           const engine::Vec3& position);
  // The trigger volume over a pad drawn `size` across with its centre at
  // `position` (local to `node`): inset by the nanny's radius, so that it
  // hears her once her feet, not just the edge of her skirt, are on the pad.
  static engine::BoxCollider& PadTrigger(engine::Node& node, const engine::Vec2& size,
                                         const engine::Vec3& position);
  // A bare child placed at `position` (local to `parent`): a group or a marker.
  static engine::Node& Empty(engine::World& w, engine::Node* parent, const std::string& name,
                             const engine::Vec3& position,
                             const engine::Vec3& euler = engine::Vec3(0));
  // A static solid box collider on a node of its own (walls, counters).
  static engine::Node& Solid(engine::World& w, engine::Node* parent, const std::string& name,
                             const engine::Vec3& size, const engine::Vec3& position);
};

}  // namespace content
