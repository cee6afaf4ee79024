// Animator: one character's animation state machine. Named triggers move each
// layer between the states of its AnimatorController; every frame the layers
// pose the character's joints (nodes found by name below the Animator's node)
// from their states' clips, cross-fading briefly on each change. The state
// machine needs no joints, so game rules run and are tested headless.
//
// A trigger acts at once, in the call: every layer takes its first transition
// that names it and leaves from the layer's current state (a transition to the
// state it is in does nothing). Unknown triggers are recorded and change nothing.
//
// The joints are posed on demand: each frame only owes them the frame's pose,
// and the first read or write of a joint's pose (drawing, a test, game code)
// has it worked out and written, exactly as if it had been written each frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/PoseSource.h"

namespace engine {

class Animator : public Component, public PoseSource {
 public:
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  void SetTrigger(const std::string& name);

  // --- state, for game code and tests ---
  size_t LayerCount() const { return layers_.size(); }
  const std::string& LayerName(size_t layer) const;
  // The layer's current state; empty for an unknown layer.
  const std::string& CurrentState(const std::string& layer) const;
  const std::string& CurrentState(size_t layer) const;
  float StateTime(const std::string& layer) const;  // seconds in the current state
  bool InTransition(const std::string& layer) const;
  // The triggers received, in order, known or not: at least the last
  // kKeptTriggers (older ones are let go, so a long session does not grow).
  static constexpr size_t kKeptTriggers = 64;
  const std::vector<std::string>& ReceivedTriggers() const { return received_; }
  void ClearReceivedTriggers() { received_.clear(); }

  // Advances state times, exit-time transitions and cross-fades by dt seconds;
  // the joints owe the new pose. Runs every frame with the frame time.
  void Advance(float dt);
  // Finds the joints again (after the model under the node was rebuilt).
  void Rebind();

  // Writes the owed pose into the joints (nodes ask for it themselves).
  void WritePendingPose() override;

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  struct Joint {
    std::string name;
    Handle<Node> node;
    Quat restRotation{1, 0, 0, 0};
    Vec3 restPosition{0};
  };
  struct LayerRun {
    const AnimatorLayer* layer = nullptr;
    const AnimatorState* state = nullptr;
    const AnimationClip* clip = nullptr;
    float time = 0;
    float blend = 0, blendElapsed = 0;
    std::vector<size_t> joints;             // into joints_
    std::vector<const JointTrack*> tracks;  // the state's track for each joint, or null
    std::vector<Quat> lastRotation,
        fromRotation;  // per joint: the layer's output, the fade's start
    std::vector<Vec3> lastOffset, fromOffset;
    // last* do not hold the output of the last Advance yet (worked out when needed).
    bool stale = false;
  };

  void Enter(LayerRun& run, const AnimatorState* to, float blend);
  void CacheTracks(LayerRun& run);
  void Bind();
  // The layer's output for its current state into last*.
  void Evaluate(LayerRun& run) const;
  void CatchUp(LayerRun& run) const {
    if (run.stale) Evaluate(run), run.stale = false;
  }
  const LayerRun* FindLayer(const std::string& name) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<LayerRun> layers_;
  std::vector<Joint> joints_;
  std::vector<std::string> received_;
  bool bound_ = false;
  bool owed_ = false;  // the joints are marked as owing the last Advance's pose
};

}  // namespace engine
