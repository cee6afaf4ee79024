#include "platform/core/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine {

World* World::current_ = nullptr;

World::World(WorldConfig config) : random_(config.seed) {
  current_ = this;
  store_ = std::make_unique<Store>(std::move(config.store));
}

World::~World() {
  DestroyEverything();
  current_ = nullptr;
}

void World::MissingService(const char* name) {
  std::fprintf(stderr,
               "engine: this World has no %s service; make it as an engine::Engine "
               "(platform/Engine.h)\n",
               name);
  std::abort();
}

void World::DestroyEverything() {
  World* previous = current_;
  current_ = this;
  // Tear down without running any more game code: handles read empty first.
  for (auto& n : nodes_) {
    for (auto& c : n->components_) c->MarkDestroyed();
    n->MarkDestroyed();
  }
  components_.clear();
  updates_.list.clear();
  fixedUpdates_.list.clear();
  roots_.clear();
  for (auto& n : nodes_) n->ClearChildren();
  nodes_.clear();
  current_ = previous;
}

void World::SetStore(std::unique_ptr<StoreBackend> backend) {
  store_ = std::make_unique<Store>(std::move(backend));
}

// ---------------------------------------------------------------- nodes

Node& World::CreateNode(std::string name, Node* parent) {
  auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
  Node& n = *owned;
  n.arenaIndex_ = nodes_.size();
  nodes_.push_back(std::move(owned));
  if (parent) {
    n.parent_ = parent;
    Node::HierarchyChanged();
    parent->AddChild(&n);
    parent->TouchStructure();
  } else {
    roots_.push_back(&n);
  }
  // Outside a construction a node joins the live scene at once.
  if (!IsBuilding() && (!parent || parent->born_) && n.ActiveInHierarchy()) n.born_ = true;
  return n;
}

void World::AddRoot(Node* n) {
  roots_.push_back(n);
}

void World::RemoveRoot(Node* n) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), n), roots_.end());
}

static Node* FindIn(Node* n, const std::string& name) {
  if (n->IsDestroyed()) return nullptr;
  if (n->Name() == name) return n;
  for (Node* c : n->Children())
    if (Node* f = FindIn(c, name)) return f;
  return nullptr;
}

Node* World::FindNode(const std::string& name) const {
  for (Node* r : roots_)
    if (Node* f = FindIn(r, name)) return f;
  return nullptr;
}

std::vector<Node*> World::FindNodesWithTag(const std::string& tag) const {
  std::vector<Node*> out;
  for (auto& n : nodes_)
    if (!n->IsDestroyed() && n->Tag() == tag) out.push_back(n.get());
  return out;
}

// ---------------------------------------------------------------- lifecycle

void World::Build(const std::function<void()>& build) {
  const size_t first = nodes_.size();
  ++buildDepth_;
  build();
  --buildDepth_;
  if (IsBuilding()) return;
  // Every creation step of the construction before anything else.
  std::vector<Handle<Node>> made;
  for (size_t i = first; i < nodes_.size(); ++i) made.emplace_back(nodes_[i].get());
  for (auto& h : made) {
    Node* n = h.Get();
    if (!n || n->born_) continue;
    if (n->parent_ && !n->parent_->born_) continue;  // its ancestor births it
    if (n->ActiveInHierarchy()) Birth(*n);
  }
}

void World::Birth(Node& n) {
  if (n.IsDestroyed() || !n.ActiveInHierarchy()) return;
  n.born_ = true;
  for (size_t i = 0; i < n.components_.size(); ++i) {
    Component* c = n.components_[i].get();
    if (!c->created_ && !c->IsDestroyed()) CreateComponent(*c);
    if (n.IsDestroyed() || !n.ActiveInHierarchy()) return;
  }
  for (size_t i = 0; i < n.children_.size(); ++i) {
    Node* ch = n.children_[i];
    if (ch->activeSelf_ && !ch->born_) Birth(*ch);
    if (n.IsDestroyed() || !n.ActiveInHierarchy()) return;
  }
}

void World::CreateComponent(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  c.listIndex_ = components_.size();
  components_.push_back(&c);
  for (StepList* steps : {&updates_, &fixedUpdates_}) {
    c.*steps->slot = steps->list.size();
    steps->list.push_back(&c);
  }
  Handle<Component> h(c);
  c.OnCreate();
  if (!h || !c.node_->ActiveInHierarchy()) return;
  EnableComponent(c);
}

void World::EnableComponent(Component& c) {
  if (c.enabledCalled_ || !c.enabled_ || c.IsDestroyed()) return;
  c.enabledCalled_ = true;
  Handle<Component> h(c);
  c.OnEnable();
  if (!h) return;
  if (!c.started_ && !c.inStartQueue_) {
    c.inStartQueue_ = true;
    startQueue_.push_back(h);
  }
}

void World::DisableComponent(Component& c) {
  routines_.StopAllOf(c, true, false);
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void World::OnNodeActivated(Node& n) {
  if (n.IsDestroyed() || IsBuilding()) return;
  if (!n.born_) {
    if (n.parent_ && !n.parent_->born_) return;
    Birth(n);
    return;
  }
  Handle<Node> self(n);
  for (size_t i = 0; i < n.components_.size() && self; ++i) {
    Component* c = n.components_[i].get();
    if (!c->created_)
      CreateComponent(*c);
    else
      EnableComponent(*c);
  }
  for (size_t i = 0; self && i < n.children_.size(); ++i) {
    Node* ch = n.children_[i];
    if (ch->activeSelf_ && n.ActiveInHierarchy()) OnNodeActivated(*ch);
  }
}

void World::OnNodeDeactivated(Node& n) {
  if (!n.born_) return;
  for (size_t i = 0; i < n.components_.size(); ++i) DisableComponent(*n.components_[i]);
  for (size_t i = 0; i < n.children_.size(); ++i)
    if (n.children_[i]->activeSelf_) OnNodeDeactivated(*n.children_[i]);
}

void World::QueueDestroy(Node& n) {
  n.TouchStructure();
  n.MarkTreeDestroyed();
  destroyNodes_.push_back(&n);
}

void World::QueueDestroy(Component& c) {
  routines_.StopAllOf(c, true, true);
  c.MarkDestroyed();
  c.node_->TouchStructure();
  destroyComponents_.push_back(&c);
}

void World::RemoveFromList(Component& c) {
  if (!c.created_) return;
  if (c.listIndex_ < components_.size() && components_[c.listIndex_] == &c) {
    components_[c.listIndex_] = nullptr;
    ++removedComponents_;
  }
  for (StepList* steps : {&updates_, &fixedUpdates_}) {
    const size_t slot = c.*steps->slot;
    if (slot < steps->list.size() && steps->list[slot] == &c) steps->list[slot] = nullptr;
  }
}

static void CollectTree(Node& n, std::vector<Node*>& out) {
  out.push_back(&n);
  for (Node* c : n.Children()) CollectTree(*c, out);
}

void World::FlushDestroyed() {
  // Destroy steps may destroy more; loop until nothing is left.
  while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
    auto comps = std::exchange(destroyComponents_, {});
    for (Component* c : comps) {
      Node* n = c->node_;
      if (n->IsDestroyed()) continue;  // goes with its node
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->created_) c->OnDestroy();
      RemoveFromList(*c);
      auto& list = n->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    auto queued = std::exchange(destroyNodes_, {});
    // Only the top of each destroyed tree: its descendants go with it.
    std::vector<Node*> tree;
    for (Node* n : queued)
      if (!n->parent_ || !n->parent_->IsDestroyed()) CollectTree(*n, tree);
    // Disable and destroy steps while everything still exists.
    for (Node* n : tree)
      for (auto& c : n->components_)
        if (c->enabledCalled_) {
          c->enabledCalled_ = false;
          c->OnDisable();
        }
    for (Node* n : tree)
      for (auto& c : n->components_)
        if (c->created_) c->OnDestroy();
    for (Node* n : queued)
      if (n->parent_ && !n->parent_->IsDestroyed()) n->DetachFromParent();
    std::erase_if(roots_, [](Node* r) { return r->IsDestroyed(); });
    for (Node* n : tree) {
      for (auto& c : n->components_) RemoveFromList(*c);
      n->ClearChildren();
      n->parent_ = nullptr;
    }
    Node::HierarchyChanged();
    for (Node* n : tree) {
      const size_t i = n->arenaIndex_;
      if (i >= nodes_.size() || nodes_[i].get() != n) continue;
      if (i != nodes_.size() - 1) {
        std::swap(nodes_[i], nodes_.back());
        nodes_[i]->arenaIndex_ = i;
      }
      nodes_.pop_back();
    }
  }
  if (removedComponents_ > 0 && walkDepth_ == 0) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->listIndex_ = i;
    removedComponents_ = 0;
  }
}

// ---------------------------------------------------------------- templates

Node* World::Instantiate(const ObjectTemplate& t, const Vec3* position, const Quat* rotation,
                         Node* parent) {
  Node* root = nullptr;
  Build([&] {
    root = &t.build(*this);
    if (position) root->SetPosition(*position);
    if (rotation) root->SetRotation(*rotation);
    if (parent) root->SetParent(parent, position != nullptr);
  });
  return root;
}

Node* World::Instantiate(const std::string& path) {
  const ObjectTemplate* t = resources_.FindTemplate(path);
  return t ? Instantiate(*t, nullptr, nullptr, nullptr) : nullptr;
}

Node* World::Instantiate(const std::string& path, Node* parent) {
  const ObjectTemplate* t = resources_.FindTemplate(path);
  return t ? Instantiate(*t, nullptr, nullptr, parent) : nullptr;
}

Node* World::Instantiate(const std::string& path, const Vec3& position, const Quat& rotation,
                         Node* parent) {
  const ObjectTemplate* t = resources_.FindTemplate(path);
  return t ? Instantiate(*t, &position, &rotation, parent) : nullptr;
}

// ---------------------------------------------------------------- scenes

int World::AddScene(std::string name, SceneBuilder builder) {
  scenes_.push_back({std::move(name), std::move(builder)});
  return static_cast<int>(scenes_.size()) - 1;
}

void World::LoadScene(int index) {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) return;
  if (inFrame_)
    pendingScene_ = index;
  else
    DoLoadScene(index);
}

void World::LoadScene(const std::string& name) {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return LoadScene(static_cast<int>(i));
}

std::string World::ActiveSceneName() const {
  return activeScene_ >= 0 ? scenes_[activeScene_].name : std::string();
}

void World::DoLoadScene(int index) {
  World* previous = current_;
  current_ = this;
  for (auto& fn : std::exchange(beforeReplace_, {})) fn();
  const std::vector<Node*> roots = roots_;
  for (Node* r : roots)
    if (!r->persistent_ && !r->IsDestroyed()) r->Destroy();
  FlushDestroyed();
  activeScene_ = index;
  ++sceneLoads_;
  Build([&] { scenes_[index].build(*this); });
  current_ = previous ? previous : this;
}

// ---------------------------------------------------------------- the frame

void World::Frame(float dt) {
  current_ = this;
  input_.BeginFrame(dt);  // what was fed in so far is this frame's (the recorder hears it)
  inFrame_ = true;
  time_.frameDeltaTime = dt;
  time_.time += dt;
  ++time_.frameCount;
  // Waits begun in the phases before the routines' own count from this frame.
  routines_.SetNow(time_.time);

  RunPhysics(dt);  // 1
  time_.deltaTime = dt;
  DeliverInput();             // 2
  RunStartPhase();            // 3
  RunUpdate();                // 4
  routines_.Run(time_.time);  // 5
  AdvanceServices(dt);        // 6
  FlushDestroyed();           // 7
  if (pendingScene_) {
    const int index = *pendingScene_;
    pendingScene_.reset();
    DoLoadScene(index);
  }
  input_.EndFrame();
  inFrame_ = false;
  AfterFrame();
  Present();  // 8
}

void World::RunPhysics(float dt) {
  time_.physicsAccumulator += dt;
  const float step = time_.fixedDeltaTime;
  int steps = 0;
  while (time_.physicsAccumulator + 1e-7 >= step) {
    time_.physicsAccumulator -= step;
    if (++steps > maxPhysicsSteps_) {
      time_.physicsAccumulator = 0;  // a stall must not fast-forward the game
      break;
    }
    time_.deltaTime = step;
    WalkSteps(fixedUpdates_, [](Component& c) { c.OnFixedUpdate(); });
    StepServices(step);
  }
  if (time_.physicsAccumulator < 0) time_.physicsAccumulator = 0;
}

void World::RunStartPhase() {
  auto queue = std::exchange(startQueue_, {});
  for (auto& h : queue) {
    Component* c = h.Get();
    if (!c) continue;
    c->inStartQueue_ = false;
    if (c->started_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    c->OnStart();
  }
}

void World::RunUpdate() {
  WalkSteps(updates_, [](Component& c) { c.OnUpdate(); });
}

// The one walk over the components while the steps it runs add and remove
// components, and activate, deactivate, enable and disable them:
// - it visits the components created before it began, in creation order,
//   each at most once; one created during the walk waits for the next walk
//   (it has not had its first-enabled step yet anyway);
// - a component is visited only if, when its turn comes, it has started and
//   is active and enabled: one destroyed, disabled or deactivated earlier in
//   the walk is skipped, one enabled again earlier in the walk is visited;
// - destruction is deferred, and the list is not compacted while a walk is
//   running (a scene load outside a frame flushes destruction at once), so
//   no slot moves under it.
template <class Step>
void World::ForEachLive(Step&& step) {
  ++walkDepth_;
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->IsActiveAndEnabled()) step(*c);
  }
  --walkDepth_;
}

// The same walk over a step's own list (the physics and per-frame steps),
// which sheds the components that turned out to have only the plain step (see
// Component) and the removed ones once no walk runs, so the frame's walks
// visit only components with a step of their own.
template <class Step>
void World::WalkSteps(StepList& steps, Step&& step) {
  ++walkDepth_;
  std::vector<Component*>& list = steps.list;
  const size_t count = list.size();
  size_t shed = 0;
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!c || c->*steps.idle) {
      ++shed;
      continue;
    }
    if (!c->started_ || !c->IsActiveAndEnabled()) continue;
    step(*c);
    // Read again: a scene load outside a frame may have removed it meanwhile.
    if (!list[i] || list[i]->*steps.idle) ++shed;
  }
  --walkDepth_;
  if (shed == 0 || walkDepth_ > 0) return;
  std::erase_if(list, [&](Component* c) { return !c || c->*steps.idle; });
  for (size_t i = 0; i < list.size(); ++i) list[i]->*steps.slot = i;
}

void World::SendTriggerEnter(Node& self, Node& other) {
  Handle<Node> hs(self), ho(other);
  for (size_t i = 0; i < self.components_.size(); ++i) {
    if (!hs || !ho) return;
    Component* c = self.components_[i].get();
    if (c->created_ && c->IsActiveAndEnabled()) c->OnTriggerEnter(other);
  }
}

void World::SendTriggerExit(Node& self, Node& other) {
  Handle<Node> hs(self);
  for (size_t i = 0; i < self.components_.size(); ++i) {
    if (!hs) return;
    Component* c = self.components_[i].get();
    if (c->created_ && !c->IsDestroyed()) c->OnTriggerExit(other);
  }
}

void World::ForEachActiveComponent(const std::function<void(Component&)>& fn) {
  ForEachLive(fn);
}

}  // namespace engine
