// World: the running engine as the services see it. It owns the nodes and
// components of the scene, the core services (time, random, input, saved
// store, resources, routines) and the one function that owns the frame order,
// and gives typed access to the services it does not build (tweens, physics,
// UI, audio, haptics, the renderer). Those are built one floor up, by
// engine::Engine (platform/Engine.h), which runs their parts of the frame; a
// bare World is the core alone, and asking it for a service it lacks aborts.
//
// Frame order (Frame):
//   1. physics steps of 0.02 s while the accumulator holds one: components'
//      physics steps, then bodies move, then trigger enter/leave
//   2. input: pointer events to the UI, button clicks (key-downs are readable all frame)
//   3. first-enabled steps of components that have not had theirs
//   4. per-frame steps
//   5. timed routines and delayed calls that are due
//   6. tweens advance
//   7. deferred destruction, then a requested scene load
//   then the frame's key-downs are forgotten (held keys stay), the frame
//   ends (InFrame() false), and audio hands the sources' state to the device
//   8. render
// Steps 1 and 4 walk the components as World.cpp's ForEachLive and WalkSteps describe:
// what is created during a walk waits for the next one, what is removed or
// disabled before its turn is skipped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Store.h"
#include "platform/core/Time.h"

namespace engine {

class TweenManager;
class Physics;
class UiSystem;
class AudioSystem;
class VibratorBridge;
class RenderBackend;

struct WorldConfig {
  uint64_t seed = 12345;
  std::unique_ptr<StoreBackend> store;  // in-memory when empty
};

// The services built outside the core; a World only points at them.
struct WorldServices {
  TweenManager* tweens = nullptr;
  Physics* physics = nullptr;
  UiSystem* ui = nullptr;
  AudioSystem* audio = nullptr;
  VibratorBridge* vibrator = nullptr;
};

using SceneBuilder = std::function<void(World&)>;

class World {
 public:
  explicit World(WorldConfig config = {});
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The World whose frame or set-up is running (the last one made otherwise);
  // for the game's static helpers.
  static World* Current() { return current_; }

  // --- nodes ---
  // A new node, active, at the origin; last child of `parent` if given.
  Node& CreateNode(std::string name = "Node", Node* parent = nullptr);
  const std::vector<Node*>& Roots() const { return roots_; }
  Node* FindNode(const std::string& name) const;  // first by name, depth first over roots
  std::vector<Node*> FindNodesWithTag(const std::string& tag) const;
  size_t NodeCount() const { return nodes_.size(); }

  // --- templates ---
  Node* Instantiate(const std::string& path);                // at its own pose
  Node* Instantiate(const std::string& path, Node* parent);  // local pose under parent
  Node* Instantiate(const std::string& path, const Vec3& position, const Quat& rotation,
                    Node* parent = nullptr);  // at a world pose
  Node* Instantiate(const ObjectTemplate& t, const Vec3* position, const Quat* rotation,
                    Node* parent);
  // Runs `build` as a construction: nodes it creates get their creation steps
  // only after it returns (so references can be wired first).
  void Build(const std::function<void()>& build);

  // --- scenes ---
  int AddScene(std::string name, SceneBuilder builder);  // returns the build index
  // Replaces the current scene: at the end of this frame, or at once outside a frame.
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  // Runs `fn` once, right before the next load tears the current scene down. A
  // load asked for inside a frame waits for the frame's end; what later steps of
  // that frame start (a tween from a callback, say) can be undone here.
  void BeforeSceneReplaced(std::function<void()> fn) { beforeReplace_.push_back(std::move(fn)); }
  int ActiveSceneIndex() const { return activeScene_; }
  std::string ActiveSceneName() const;
  int SceneLoadCount() const { return sceneLoads_; }

  // --- the frame ---
  void Frame(float dt);
  // Not owned; null puts back the composition's default (headless: the null
  // renderer of platform/headless/, so an Engine always has one).
  void SetRenderBackend(RenderBackend* r) { renderer_ = r ? r : defaultRenderer_; }
  RenderBackend* GetRenderBackend() const { return renderer_; }
  // A backend that draws camera pictures off screen when the world's own
  // cannot (headless); made on first use by the composition, null if none.
  virtual RenderBackend* GetOffscreenBackend() { return nullptr; }
  void SetMaxPhysicsStepsPerFrame(int n) { maxPhysicsSteps_ = n; }

  // --- services ---
  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Random& GetRandom() { return random_; }
  Input& GetInput() { return input_; }
  Store& GetStore() { return *store_; }
  Resources& GetResources() { return resources_; }
  RoutineScheduler& GetRoutines() { return routines_; }
  TweenManager& GetTweens() { return Need(services_.tweens, "tweens"); }
  Physics& GetPhysics() { return Need(services_.physics, "physics"); }
  UiSystem& GetUi() { return Need(services_.ui, "UI"); }
  AudioSystem& GetAudio() { return Need(services_.audio, "audio"); }
  VibratorBridge& GetVibrator() { return Need(services_.vibrator, "vibrator"); }
  bool HasServices() const { return services_.tweens != nullptr; }
  // Swaps the saved store (e.g. the desktop game opens its SQLite file).
  void SetStore(std::unique_ptr<StoreBackend> backend);

  // Trigger delivery, called by the physics after a step.
  void SendTriggerEnter(Node& self, Node& other);
  void SendTriggerExit(Node& self, Node& other);
  // Runs `fn` on every component that takes part in the frame (started, active, enabled).
  void ForEachActiveComponent(const std::function<void(Component&)>& fn);
  bool InFrame() const { return inFrame_; }

 protected:
  // For the composition one floor up: the services it built, and its parts of
  // the frame, called at their places in Frame.
  void AttachServices(const WorldServices& services) { services_ = services; }
  void SetDefaultRenderBackend(RenderBackend* r) { defaultRenderer_ = renderer_ = r; }
  virtual void StepServices(float /*step*/) {}   // 1, after the components' physics steps
  virtual void DeliverInput() {}                 // 2
  virtual void AdvanceServices(float /*dt*/) {}  // 6
  virtual void AfterFrame() {}                   // after the frame's end, before render
  virtual void Present() {}                      // 8
  // Tears the scene down without running game code; the composition calls it
  // while its services still exist.
  void DestroyEverything();

 private:
  friend class Node;
  friend class Component;

  template <class T>
  static T& Need(T* service, const char* name) {
    if (!service) MissingService(name);
    return *service;
  }
  [[noreturn]] static void MissingService(const char* name);

  void AddRoot(Node* n);
  void RemoveRoot(Node* n);
  bool IsBuilding() const { return buildDepth_ > 0; }
  void Birth(Node& n);
  void CreateComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void OnNodeActivated(Node& n);
  void OnNodeDeactivated(Node& n);
  void QueueDestroy(Node& n);
  void QueueDestroy(Component& c);
  void FlushDestroyed();
  void RemoveFromList(Component& c);
  void DoLoadScene(int index);
  void RunPhysics(float dt);
  void RunStartPhase();
  void RunUpdate();
  template <class Step>
  void ForEachLive(Step&& step);
  // A step's walk over its own list: the components not yet known to have
  // only the plain step, in creation order.
  struct StepList {
    std::vector<Component*> list;  // null = removed
    bool Component::*idle;         // the component's flag for the plain step
    size_t Component::*slot;       // its index in `list`
  };
  template <class Step>
  void WalkSteps(StepList& steps, Step&& step);

  static World* current_;
  Time time_;
  Random random_;
  Input input_;
  std::unique_ptr<Store> store_;
  Resources resources_;
  RoutineScheduler routines_;
  WorldServices services_;
  RenderBackend* renderer_ = nullptr;
  RenderBackend* defaultRenderer_ = nullptr;

  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<Node*> roots_;
  std::vector<Component*> components_;  // created components, in creation order; null = removed
  StepList updates_{{}, &Component::noUpdate_, &Component::updateSlot_};
  StepList fixedUpdates_{{}, &Component::noFixedUpdate_, &Component::fixedSlot_};
  size_t removedComponents_ = 0;
  std::vector<Handle<Component>> startQueue_;
  std::vector<Node*> destroyNodes_;
  std::vector<Component*> destroyComponents_;

  struct Scene {
    std::string name;
    SceneBuilder build;
  };
  std::vector<Scene> scenes_;
  int activeScene_ = -1;
  std::optional<int> pendingScene_;
  std::vector<std::function<void()>> beforeReplace_;
  int sceneLoads_ = 0;
  int buildDepth_ = 0;
  int walkDepth_ = 0;  // component walks running: the list is not compacted
  bool inFrame_ = false;
  int maxPhysicsSteps_ = 8;
};

}  // namespace engine
