// Node: one object of the scene. It has a name, a tag, an own active flag, a
// parent and ordered children, a local pose (position, rotation, scale) and
// components. Nodes are owned by their World; game code keeps Handle<Node>.
// Destroying a node is deferred to the end of the frame, but its handles read
// empty at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComponentCast.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {

class Component;
class World;

// Aligned to a cache line so that the hot pose data below shares one line with
// the Object header: moving a node (thousands of tweens a frame) touches one line.
class alignas(64) Node final : public Object {
 public:
  ~Node() override;

  World& GetWorld() const { return *world_; }
  Handle<Node> GetHandle() { return Handle<Node>(this); }

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }

  // --- activation ---
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);  // runs enable/disable (and first creation) steps at once

  // --- hierarchy ---
  Node* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Node*>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // Re-parent; with keepWorldPose the world pose stays, else the local pose stays.
  void SetParent(Node* parent, bool keepWorldPose = true);
  Node* Root();
  Node* FindChild(const std::string& name) const;  // direct child by name
  Node* Find(const std::string& path);             // "a/b/c" below this node
  bool IsChildOf(const Node& ancestor) const;      // true for itself too

  // --- pose ---
  const Vec3& LocalPosition() const {
    Settle();
    return localPosition_;
  }
  void SetLocalPosition(const Vec3& p) {
    Settle();
    localPosition_ = p;
    TouchPose();
  }
  const Quat& LocalRotation() const {
    Settle();
    return localRotation_;
  }
  void SetLocalRotation(const Quat& q) {
    Settle();
    localRotation_ = glm::normalize(q);
    TouchPose();
  }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    TouchPose();
  }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(LocalRotation()); }
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(QuatFromEuler(deg)); }

  Vec3 Position() const {
    Settle();
    return parent_ ? Vec3(parent_->LocalToWorld() * Vec4(localPosition_, 1)) : localPosition_;
  }
  void SetPosition(const Vec3& p) {
    Settle();
    localPosition_ = parent_ ? Vec3(glm::inverse(parent_->LocalToWorld()) * Vec4(p, 1)) : p;
    TouchPose();
  }
  Quat Rotation() const {
    Settle();
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
  }
  void SetRotation(const Quat& q);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(const Vec3& deg) { SetRotation(QuatFromEuler(deg)); }
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  void SetForward(const Vec3& dir) { SetRotation(LookRotation(dir, kUp)); }
  void LookAt(const Vec3& worldPoint, const Vec3& up = kUp) {
    SetRotation(LookRotation(worldPoint - Position(), up));
  }

  // Changes with every change of this node's world pose (its own or an
  // ancestor's), so caches of world shapes compare one number. Each node
  // stamps only itself when moved (moving a parent of a deep model must not
  // walk the model); the newest stamp on the way up is the answer.
  uint64_t PoseStamp() const {
    Settle();
    uint64_t s = poseStamp_;
    for (const Node* p = parent_; p; p = p->parent_) {
      p->Settle();
      s = p->poseStamp_ > s ? p->poseStamp_ : s;
    }
    return s;
  }

  // --- poses worked out on demand ---
  // Marks the local pose as owed by `source` (an Object that is a PoseSource):
  // the first read or write of this node's pose asks it to write the pose.
  void OwePose(const Object& source) {
    poseSource_ = source.Id();
    posePending_ = true;
  }
  // Called by the source as it writes (or gives up) the owed pose.
  void PoseSettled() { posePending_ = false; }

  // Changes whenever a node or a component is added to, removed from or
  // moved within the tree of this node (itself included), so caches built
  // from a subtree (the UI layout) compare one number.
  uint64_t StructureStamp() const { return structureStamp_; }

  Mat4 LocalMatrix() const;
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
  Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }

  // --- components ---
  // Adds a component. On a live active node it is created (and enabled) at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !IsGone(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !IsGone(c.get())) out.push_back(t);
    return out;
  }
  // This node first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Node* ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This node first, then its ancestors: the nearest one.
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Deferred destruction of this node, its components and its descendants.
  void Destroy();
  // Keep this node's root across scene loads.
  void DontDestroyOnLoad();
  bool IsPersistent() const;

 private:
  friend class World;
  friend class Component;
  explicit Node(World& world, std::string name);

  static bool IsGone(const Component* c);
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Node* ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  void DetachFromParent();
  void TouchPose() { poseStamp_ = ++poseClock_; }
  void Settle() const {
    if (posePending_) [[unlikely]]
      SettleOwedPose();
  }
  void SettleOwedPose() const;
  void TouchStructure() {
    const uint64_t stamp = ++structureClock_;
    for (Node* n = this; n; n = n->parent_) n->structureStamp_ = stamp;
  }
  void AddChild(Node* c) { children_.push_back(c); }
  void RemoveChild(Node* c) { std::erase(children_, c); }
  void ClearChildren() { children_.clear(); }
  void MarkTreeDestroyed();

  // Hot pose data first, within the node's first cache line (after the 24-byte
  // Object header): a position write reads and writes only these.
  Node* parent_ = nullptr;
  uint64_t poseStamp_ = ++poseClock_;
  Vec3 localPosition_{0};
  bool activeSelf_ = true;
  bool born_ = false;                 // creation steps have run (or are running)
  bool persistent_ = false;           // root kept across scene loads
  mutable bool posePending_ = false;  // the local pose is owed by poseSource_
  World* world_;
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  std::vector<Node*> children_;
  size_t arenaIndex_ = 0;  // slot in the World's node list
  std::vector<std::unique_ptr<Component>> components_;
  std::string name_;
  std::string tag_;
  static inline uint64_t poseClock_ = 0;
  uint64_t structureStamp_ = 0;
  ObjectId poseSource_{};
  static inline uint64_t structureClock_ = 0;
  // ActiveInHierarchy is asked for every component every frame: the answer is
  // kept until any node's activity or parent changes (activeClock_ moves on).
  mutable uint64_t activeStamp_ = 0;
  mutable bool activeCached_ = false;
  static inline uint64_t activeClock_ = 1;
  static void HierarchyChanged() { ++activeClock_; }
};

}  // namespace engine
