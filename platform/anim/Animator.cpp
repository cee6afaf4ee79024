/*
 * Runs a state machine per layer and poses the nodes below its own from the current clips.
 * Triggers and exit times both change state through Enter, which starts a fade from the last pose.
 * Advance moves only the clocks and marks the layers stale; the joints' nodes are told that a pose
 * is owed, and WritePendingPose later writes it. A pose that is still owed when the next frame
 * comes is simply replaced by the newer one.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace engine {

namespace {

// The name getters return references, so their "nothing" answer needs a string that outlives the
// call.
const std::string kNone;

// Depth first, without the root itself: a match deep under the first child comes before a direct
// second child. A destroyed node hides everything below it.
Node* FindBelow(Node& root, const std::string& name) {
  for (Node* c : root.Children()) {
    if (c->IsDestroyed()) continue;
    if (c->Name() == name) return c;
    if (Node* f = FindBelow(*c, name)) return f;
  }
  return nullptr;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  if (!controller_) return;
  for (const AnimatorLayer& layer : controller_->layers) {
    LayerRun run;
    // Layers, states and clips are held as plain pointers into the controller, which the shared
    // pointer keeps alive. Without a controller there are no layers, and the loops elsewhere do
    // nothing.
    run.layer = &layer;
    run.state = controller_->FindState(layer, layer.defaultState);
    if (!run.state && !layer.states.empty()) run.state = &layer.states.front();
    run.clip = run.state ? controller_->FindClip(run.state->clip) : nullptr;
    layers_.push_back(std::move(run));
  }
  // The joints each layer poses: its mask, else what its clips name.
  for (LayerRun& run : layers_) {
    std::vector<std::string> names = run.layer->mask;
    if (names.empty())
      for (const AnimatorState& s : run.layer->states)
        if (const AnimationClip* clip = controller_->FindClip(s.clip))
          for (const JointTrack& t : clip->tracks) names.push_back(t.joint);
    for (const std::string& n : names) {
      auto it =
          std::find_if(joints_.begin(), joints_.end(), [&](const Joint& j) { return j.name == n; });
      // Layers share one joint list and refer to it by index, which stays valid while the list
      // grows. If layer 0 names "hips" and "arm" and layer 1 masks "arm", layer 1 holds just index
      // 1; a joint named by several clips of a layer is entered once.
      size_t index = static_cast<size_t>(it - joints_.begin());
      if (it == joints_.end()) joints_.push_back({n, {}, Quat(1, 0, 0, 0), Vec3(0)});
      if (std::find(run.joints.begin(), run.joints.end(), index) == run.joints.end())
        run.joints.push_back(index);
    }
    const size_t n = run.joints.size();
    run.lastRotation.assign(n, Quat(1, 0, 0, 0));
    run.fromRotation.assign(n, Quat(1, 0, 0, 0));
    run.lastOffset.assign(n, Vec3(0));
    run.fromOffset.assign(n, Vec3(0));
    CacheTracks(run);
  }
}

// Fills `tracks` in step with `run.joints`, null where the clip doesn't move the joint. It must
// run again after each change of `run.clip`, or Evaluate would sample the old clip's tracks.
void Animator::CacheTracks(LayerRun& run) {
  run.tracks.assign(run.joints.size(), nullptr);
  if (!run.clip) return;
  for (size_t i = 0; i < run.joints.size(); ++i)
    run.tracks[i] = run.clip->Track(joints_[run.joints[i]].name);
}

const std::string& Animator::LayerName(size_t layer) const {
  return layer < layers_.size() ? layers_[layer].layer->name : kNone;
}

const Animator::LayerRun* Animator::FindLayer(const std::string& name) const {
  for (const LayerRun& run : layers_)
    if (run.layer->name == name) return &run;
  return nullptr;
}

const std::string& Animator::CurrentState(const std::string& layer) const {
  const LayerRun* run = FindLayer(layer);
  return run && run->state ? run->state->name : kNone;
}

const std::string& Animator::CurrentState(size_t layer) const {
  return layer < layers_.size() && layers_[layer].state ? layers_[layer].state->name : kNone;
}

float Animator::StateTime(const std::string& layer) const {
  const LayerRun* run = FindLayer(layer);
  return run ? run->time : 0;
}

bool Animator::InTransition(const std::string& layer) const {
  const LayerRun* run = FindLayer(layer);
  return run && run->blendElapsed < run->blend;
}

void Animator::SetTrigger(const std::string& name) {
  // Forgetting the older half at once keeps the trimming cheap.
  if (received_.size() >= 2 * kKeptTriggers)
    received_.erase(received_.begin(), received_.end() - kKeptTriggers);
  received_.push_back(name);
  for (LayerRun& run : layers_) {
    const std::string& current = run.state ? run.state->name : kNone;
    for (const AnimatorTransition& t : run.layer->transitions) {
      if (t.trigger.empty() || t.trigger != name) continue;
      if (!t.from.empty() && std::find(t.from.begin(), t.from.end(), current) == t.from.end())
        continue;
      // The first matching transition ends the search for this layer even when it leads to the
      // current state, which then keeps running and isn't restarted.
      if (t.to != current) Enter(run, controller_->FindState(*run.layer, t.to), t.blend);
      break;
    }
  }
}

void Animator::Enter(LayerRun& run, const AnimatorState* to, float blend) {
  if (!to) return;
  // Fade from wherever the joints are now, even in the middle of another fade.
  CatchUp(run);
  // The outgoing pose depends on the old clip, time and tracks, so it is copied before any of them
  // is replaced.
  run.fromRotation = run.lastRotation;
  run.fromOffset = run.lastOffset;
  run.state = to;
  run.clip = controller_->FindClip(to->clip);
  run.time = 0;
  run.blend = std::max(blend, 0.0f);
  run.blendElapsed = 0;
  CacheTracks(run);
}

void Animator::OnUpdate() {
  Advance(GetWorld().GetTime().deltaTime);
}

void Animator::OnDestroy() {
  WritePendingPose();  // the joints keep the last pose, as they would have had it
}

void Animator::Rebind() {
  // The nodes found so far get their owed pose before the next Advance looks the joints up again
  // and replaces the handles.
  WritePendingPose();
  bound_ = false;
}

void Animator::Advance(float dt) {
  if (!bound_) Bind();
  for (LayerRun& run : layers_) {
    if (!run.state) continue;
    const float time = run.time + dt * run.state->speed;
    const float blendElapsed = run.blendElapsed + dt;
    // One exit-time transition per frame at most.
    const float length = run.clip ? run.clip->length : 0;
    const AnimatorState* exitTo = nullptr;
    const AnimatorTransition* exit = nullptr;
    for (const AnimatorTransition& t : run.layer->transitions) {
      if (!t.trigger.empty()) continue;
      if (!t.from.empty() &&
          std::find(t.from.begin(), t.from.end(), run.state->name) == t.from.end())
        continue;
      // The exit time is a share of the clip's length: 0.9 of a 2 s clip is 1.8 s of state time,
      // reached after 0.9 s at speed 2. State time isn't wrapped, so a looping clip can exit after
      // several cycles. Without a clip the threshold is 0.
      if (t.to != run.state->name && time >= t.exitTime * length) {
        exit = &t;
        exitTo = controller_->FindState(*run.layer, t.to);
        break;
      }
    }
    // The fade starts from the last frame's output, worked out before the clock moves.
    if (exitTo) CatchUp(run);
    run.time = time;
    run.blendElapsed = blendElapsed;
    if (exit) Enter(run, exitTo, exit->blend);
  }
  for (LayerRun& run : layers_) run.stale = true;
  // The nodes were already told and the pose isn't written yet, so marking the layers stale was
  // enough.
  if (owed_) return;
  owed_ = true;
  for (const Joint& j : joints_)
    if (Node* n = j.node.Get()) n->OwePose(*this);
}

void Animator::Bind() {
  // Set even if some joints aren't found: those keep empty handles and are skipped until Rebind
  // asks for a new search.
  bound_ = true;
  for (Joint& j : joints_) {
    Node* n = FindBelow(GetNode(), j.name);
    j.node = Handle<Node>(n);
    if (!n) continue;
    // Clip keys are relative to this pose, so it is read before the first pose is written.
    j.restRotation = n->LocalRotation();
    j.restPosition = n->LocalPosition();
  }
}

void Animator::Evaluate(LayerRun& run) const {
  // With a 0.2 s blend, 0.05 s in gives weight 0.25, a quarter of the way to the new state. A
  // blend of 0 gives 1, a straight cut.
  const float w = run.blend > 0 ? std::clamp(run.blendElapsed / run.blend, 0.0f, 1.0f) : 1.0f;
  for (size_t i = 0; i < run.joints.size(); ++i) {
    // A joint without a track keeps this neutral value, so it fades back to its rest pose.
    Quat rotation(1, 0, 0, 0);
    Vec3 offset(0);
    if (run.tracks[i]) run.clip->Sample(*run.tracks[i], run.time, rotation, offset);
    if (w < 1) {
      rotation = Slerp(run.fromRotation[i], rotation, w);
      offset = glm::mix(run.fromOffset[i], offset, w);
    }
    run.lastRotation[i] = rotation;
    run.lastOffset[i] = offset;
  }
}

void Animator::WritePendingPose() {
  if (!owed_) return;
  // Cleared before the nodes are touched, so a call that comes back here during the writes returns
  // at once.
  owed_ = false;
  for (const Joint& j : joints_)
    if (Node* n = j.node.Get()) n->PoseSettled();
  for (LayerRun& run : layers_) {
    CatchUp(run);
    // Later layers write after earlier ones, so they win on shared joints.
    for (size_t i = 0; i < run.joints.size(); ++i) {
      const Joint& joint = joints_[run.joints[i]];
      if (Node* n = joint.node.Get()) {
        // Multiplied on the right, the clip's turn acts in the joint's own rest frame, while the
        // offset is added along the parent's axes.
        n->SetLocalRotation(joint.restRotation * run.lastRotation[i]);
        n->SetLocalPosition(joint.restPosition + run.lastOffset[i]);
      }
    }
  }
}

}  // namespace engine
