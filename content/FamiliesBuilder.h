// FamiliesBuilder: the families' part of the scene: the cafeteria (its seats,
// each with the anchor a kid sits on, and the serving point), both
// playgrounds (four equipment pieces, the entrance, four paths of waypoints,
// hidden behind their building sites) and the "kid" template with its
// animation state machine.
#pragma once

#include <memory>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

class BuildingSite;
class Playground;

namespace content {

struct FamiliesRefs {
  engine::Handle<engine::Node> cafeteria;
  engine::Handle<engine::Node> cafeteriaPoint;
  engine::Handle<Playground> playgroundA;
  engine::Handle<Playground> playgroundB;
};

class FamiliesBuilder {
 public:
  static constexpr int kSeats = 8;
  static constexpr int kPathPoints = 4;

  // Builds the cafeteria and the playgrounds and registers the "kid" template.
  static FamiliesRefs Build(engine::World& w);
  static void RegisterKid(engine::World& w);
  // Each playground's upgrade site, which upgrades it when paid in full.
  static void AttachUpgradeSites(const FamiliesRefs& refs, engine::Handle<BuildingSite> siteA,
                                 engine::Handle<BuildingSite> siteB);
  static std::shared_ptr<const engine::AnimatorController> KidController();

 private:
  static void Cafeteria(engine::World& w, FamiliesRefs& refs);
  static Playground& BuildPlayground(engine::World& w, const char* name, const char* key,
                                     const engine::Vec3& at, float side);
  static engine::Node& Kid(engine::World& w);
  static void AttachUpgradeSite(Playground& playground, BuildingSite& site);
};

}  // namespace content
