// Small scene helpers shared by the physics suites: a world driven at 1/60 s,
// a log of trigger notifications, steering and position-driven movers.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using engine::Vec3;

// Writes "<own node> enter|exit <other tag>" into a shared log.
class TriggerLog : public engine::Component {
 public:
  explicit TriggerLog(std::vector<std::string>& log) : log_(log) {}
  void OnTriggerEnter(engine::Node& other) override {
    log_.push_back(GetNode().Name() + " enter " + other.Tag());
  }
  void OnTriggerExit(engine::Node& other) override {
    log_.push_back(GetNode().Name() + " exit " + other.Tag());
  }

 private:
  std::vector<std::string>& log_;
};

// Sets its body's velocity every physics step, as the player controller does.
class Steer : public engine::Component {
 public:
  explicit Steer(Vec3 v) : velocity(v) {}
  Vec3 velocity;
  void OnFixedUpdate() override {
    if (auto* rb = GetNode().GetComponent<engine::Rigidbody>()) rb->velocity = velocity;
  }
};

// Moves its node by setting the position every frame (no tween, no velocity).
class Slide : public engine::Component {
 public:
  explicit Slide(Vec3 v) : velocity(v) {}
  Vec3 velocity;
  void OnUpdate() override {
    GetNode().SetPosition(GetNode().Position() + velocity * GetWorld().GetTime().deltaTime);
  }
};

struct PhysicsScene {
  engine::Engine world;
  engine::HeadlessRunner run{world};
  std::vector<std::string> log;

  // A character: tagged body with a capsule on the floor, logging its triggers.
  engine::Node& Character(const std::string& name, Vec3 at, float radius = 0.5f,
                          const std::string& tag = "Player") {
    engine::Node& n = world.CreateNode(name);
    n.SetTag(tag);
    n.SetPosition(at);
    n.AddComponent<engine::Rigidbody>();
    n.AddComponent<engine::CapsuleCollider>(radius, 2.0f, Vec3(0, 1, 0));
    n.AddComponent<TriggerLog>(log);
    return n;
  }
  // A box trigger volume standing on the floor, logging its triggers.
  engine::Node& Volume(const std::string& name, Vec3 at, Vec3 size, const std::string& tag) {
    engine::Node& n = world.CreateNode(name);
    n.SetTag(tag);
    n.SetPosition(at);
    n.AddComponent<engine::BoxCollider>(size, Vec3(0, size.y * 0.5f, 0), true);
    n.AddComponent<TriggerLog>(log);
    return n;
  }
  // A solid box without a body (a wall), standing on the floor.
  engine::Node& Wall(Vec3 at, Vec3 size, float yawDegrees = 0) {
    engine::Node& n = world.CreateNode("Wall");
    n.SetPosition(at);
    n.SetEulerAngles(Vec3(0, yawDegrees, 0));
    n.AddComponent<engine::BoxCollider>(size, Vec3(0, size.y * 0.5f, 0));
    return n;
  }
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
};

}  // namespace physics_test
