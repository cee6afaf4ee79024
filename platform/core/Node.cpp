/*
 * Does the parts of a node that reach past the node itself: linking it into the tree, telling the
 * World when it turns active or inactive, and turning world poses into local ones. Activity
 * answers are cached against one clock shared by all nodes, so a change of an active flag or a
 * parent must move that clock before activity is asked again. Destruction goes through the World's
 * queue, and MarkTreeDestroyed empties the handles of a whole subtree.
 */
#include "platform/core/Node.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/PoseSource.h"
#include "platform/core/World.h"

namespace engine {

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Node::~Node() = default;

bool Node::IsGone(const Component* c) {
  return c->IsDestroyed();
}

bool Node::ActiveInHierarchy() const {
  // The clock starts at 1 and the stamp at 0, so the first call computes.
  if (activeStamp_ == activeClock_) return activeCached_;
  activeCached_ = activeSelf_ && (!parent_ || parent_->ActiveInHierarchy());
  activeStamp_ = activeClock_;
  return activeCached_;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  // Without this the next query would return the cached old answer. Under an inactive parent both
  // answers are false, so only the flag changes and no steps run.
  HierarchyChanged();
  const bool now = ActiveInHierarchy();
  if (was == now) return;
  if (now)
    world_->OnNodeActivated(*this);
  else
    world_->OnNodeDeactivated(*this);
}

int Node::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Node::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  if (parent_) parent_->TouchStructure();
  list.erase(it);
  // The index counts the list without this node: among four siblings, 9 becomes 3, the end.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Node::DetachFromParent() {
  if (parent_) {
    // Stamped while the parent link still stands, so the old ancestors see the loss; SetParent
    // stamps the new chain after linking.
    parent_->TouchStructure();
    parent_->RemoveChild(this);
    parent_ = nullptr;
    HierarchyChanged();
  } else {
    world_->RemoveRoot(this);
  }
}

void Node::SetParent(Node* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // Activity and world pose must be read before the link to the old parent is cut.
  const bool wasActive = ActiveInHierarchy();
  Vec3 wp{}, ws{};
  Quat wr{};
  if (keepWorldPose) {
    wp = Position();
    wr = Rotation();
    ws = LossyScale();
  }
  DetachFromParent();
  parent_ = parent;
  HierarchyChanged();
  TouchPose();
  if (parent)
    parent->AddChild(this);
  else
    world_->AddRoot(this);
  TouchStructure();
  if (keepWorldPose) {
    SetPosition(wp);
    SetRotation(wr);
    // World scale 6 under a parent of 2 gives local 3; an axis where the parent is zero keeps the
    // world value.
    const Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z);
    TouchPose();
  }
  if (IsDestroyed()) return;
  const bool nowActive = ActiveInHierarchy();
  if (nowActive && !wasActive) {
    world_->OnNodeActivated(*this);
  } else if (!nowActive && wasActive) {
    world_->OnNodeDeactivated(*this);
  } else if (nowActive && !born_ && parent && parent->born_ && !world_->IsBuilding()) {
    world_->OnNodeActivated(*this);  // a built tree joins a live one
  }
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

Node* Node::FindChild(const std::string& name) const {
  for (Node* c : children_)
    if (c->name_ == name && !c->IsDestroyed()) return c;
  return nullptr;
}

Node* Node::Find(const std::string& path) {
  Node* n = this;
  size_t start = 0;
  while (n && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty parts are skipped, so "a//b" finds the same node as "a/b", and an empty path gives
    // this node.
    if (!part.empty()) n = n->FindChild(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return n;
}

bool Node::IsChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

void Node::SettleOwedPose() const {
  // Cleared before the source is asked, since a pose setter it calls would settle again and
  // recurse without end.
  posePending_ = false;  // asked once, even when the source is gone
  if (Object* o = ObjectTable::Get().ResolveUndeleted(poseSource_))
    if (auto* source = dynamic_cast<PoseSource*>(o)) source->WritePendingPose();
}

void Node::SetRotation(const Quat& q) {
  Settle();
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ =
      parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : glm::normalize(q);
  TouchPose();
}

Vec3 Node::LossyScale() const {
  Vec3 s = localScale_;
  for (const Node* n = parent_; n; n = n->parent_) s *= n->localScale_;
  return s;
}

Mat4 Node::LocalMatrix() const {
  Settle();
  Mat4 m = glm::mat4_cast(localRotation_);
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = Vec4(localPosition_, 1);
  return m;
}

Mat4 Node::LocalToWorld() const {
  return parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

void Node::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.node_ = this;
  components_.push_back(std::move(c));
  TouchStructure();
  if (born_ && !IsDestroyed() && ActiveInHierarchy() && !world_->IsBuilding())
    world_->CreateComponent(ref);
}

void Node::MarkTreeDestroyed() {
  MarkDestroyed();
  for (auto& c : components_) {
    if (!c->IsDestroyed()) {
      world_->routines_.StopAllOf(*c, true, true);
      c->MarkDestroyed();
    }
  }
  for (Node* ch : children_) ch->MarkTreeDestroyed();
}

void Node::Destroy() {
  if (IsDestroyed()) return;
  world_->QueueDestroy(*this);
}

void Node::DontDestroyOnLoad() {
  // Flagged on the root, so the answer changes for a node that later moves under another root.
  Root()->persistent_ = true;
}

bool Node::IsPersistent() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->persistent_;
}

}  // namespace engine
