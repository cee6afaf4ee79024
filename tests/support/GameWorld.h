// GameWorld: the fixture world of the game's tests. A headless World on an
// in-memory saved store, seeded random, fixed 1/60 s frames, with one scene
// (the real nursery unless a test gives its own) loaded as scene 0. Drop it
// and make another on the same StoreData() to model the next application run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/MemoryStoreBackend.h"

class PlayerManager;
namespace VrellTemplate {
class UIManager;
}
namespace engine {
class Joystick;
}

namespace nursery_test {

struct GameWorldOptions {
  uint64_t seed = 12345;
  // Saved contents to start from; a fresh empty store when null.
  std::shared_ptr<engine::MemoryStoreBackend::Data> store;
  engine::RuntimePlatform platform = engine::RuntimePlatform::Other;
  // The scene to load as build index 0; the real nursery scene when empty.
  engine::SceneBuilder scene;
  // Runs on the world right before the scene loads (a recorder starts there).
  std::function<void(engine::World&)> beforeLoad;

  GameWorldOptions& WithSeed(uint64_t s) {
    seed = s;
    return *this;
  }
  GameWorldOptions& WithStore(std::shared_ptr<engine::MemoryStoreBackend::Data> d) {
    store = std::move(d);
    return *this;
  }
  GameWorldOptions& WithPlatform(engine::RuntimePlatform p) {
    platform = p;
    return *this;
  }
  GameWorldOptions& WithScene(engine::SceneBuilder s) {
    scene = std::move(s);
    return *this;
  }
  GameWorldOptions& BeforeLoad(std::function<void(engine::World&)> fn) {
    beforeLoad = std::move(fn);
    return *this;
  }
};

// Saved contents to start a world from.
inline std::shared_ptr<engine::MemoryStoreBackend::Data> SavedData(
    engine::MemoryStoreBackend::Data d) {
  return std::make_shared<engine::MemoryStoreBackend::Data>(std::move(d));
}

class GameWorld {
 public:
  explicit GameWorld(GameWorldOptions options = {});
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  engine::World& World() { return *world_; }
  engine::HeadlessRunner& Runner() { return runner_; }
  engine::Store& Store() { return world_->GetStore(); }
  // The saved contents, to hand to the next run.
  std::shared_ptr<engine::MemoryStoreBackend::Data> StoreData() const { return data_; }
  // Explicit saves the backend has seen.
  int Saves() const { return backend_->Saves(); }

  void Frame() { runner_.Frame(); }
  void Frames(int n) { runner_.Frames(n); }
  void RunFor(double seconds) { runner_.RunFor(seconds); }
  bool RunUntil(const std::function<bool()>& done, double timeout = 60) {
    return runner_.RunUntil(done, timeout);
  }
  double Time() const { return world_->GetTime().time; }

  // A key-down in the next frame (released after it).
  void PressKey(engine::Key key);

  // --- the real scene's pieces (null on a scene without them) ---
  PlayerManager* Player() const;
  VrellTemplate::UIManager* Ui() const;
  engine::Joystick* Stick() const;
  engine::Node* Find(const std::string& name) const { return world_->FindNode(name); }

  // Drags the joystick as a finger would: pressed on the play area, then held
  // `direction` (canvas axes, +y up; length 1 is full deflection) from the
  // press. Takes effect in the next frame; call again to steer elsewhere.
  void Steer(engine::Vec2 direction);
  // Lifts the steering finger (next frame).
  void Release();
  // Presses and lifts a finger on the centre of a UI node (next frame).
  void Click(const engine::Node& uiNode);
  // Runs frames until the button's click has been delivered.
  void ClickNow(const engine::Node& uiNode) {
    Click(uiNode);
    Frame();
  }
  // Puts the character at a world position at once.
  void PutCharacter(const engine::Vec3& position);

 private:
  std::shared_ptr<engine::MemoryStoreBackend::Data> data_;
  engine::MemoryStoreBackend* backend_ = nullptr;  // owned by the world's store
  std::unique_ptr<engine::World> world_;
  engine::HeadlessRunner runner_;
  bool steering_ = false;
  engine::Vec2 pressAt_{0}, fingerAt_{0};
};

}  // namespace nursery_test
