// Animation state machines: trigger-driven layers, exit-time transitions, and joints posed
// by clips with a cross-fade.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::Quat;
using engine::QuatFromEuler;
using engine::Vec3;

// A character's controller in the shape the game's characters use.
std::shared_ptr<AnimatorController> CharacterController() {
  auto c = std::make_shared<AnimatorController>();
  c->AddClip(AnimationClip("LowerIdle", 1, true)).Key("hips", 0, Vec3(0), Vec3(0, 0.02f, 0));
  c->AddClip(AnimationClip("LowerRun", 0.6f, true))
      .Key("legL", 0, {0, 0, 0})
      .Key("legL", 0.15f, {30, 0, 0})
      .Key("legL", 0.3f, {0, 0, 0})
      .Key("legL", 0.45f, {-30, 0, 0})
      .Key("hips", 0, Vec3(0), Vec3(0, 0.1f, 0))
      .Key("hips", 0.3f, Vec3(0), Vec3(0, 0.1f, 0));
  c->AddClip(AnimationClip("UpperHold", 1, true))
      .Key("armL", 0, {-80, 0, 0})
      .Key("armR", 0, {-80, 0, 0});
  c->AddClip(AnimationClip("UpperRun", 0.6f, true)).Swing("armL", {40, 0, 0});
  c->AddClip(AnimationClip("Nod", 0.6f, true)).Swing("armL", {50, 0, 0});
  c->AddClip(AnimationClip("Wave", 1, false))
      .Key("armR", 0, {0, 0, 0})
      .Key("armR", 0.5f, {0, 0, 150});

  auto& lower = c->AddLayer("Lower", "Idle", {"hips", "legL", "legR"});
  lower.states = {{"Idle", "LowerIdle"}, {"Run", "LowerRun"}, {"Walk", "LowerRun", 0.6f}};
  lower.transitions = {{"Idle", "LowerIdle"}, {"Run", "LowerRun"}, {"Walk", "LowerWalk"}};

  auto& upper = c->AddLayer("Upper", "Idle", {"torso", "armL", "armR", "head"});
  upper.states = {{"Idle", ""},     {"Run", "UpperRun"},  {"Hold", "UpperHold"},
                  {"Wave", "Wave"}, {"Eat", "UpperHold"}, {"Nod", "Nod"}};
  upper.transitions = {
      {"Idle", "UpperIdle"},    {"Run", "UpperRun"},
      {"Hold", "UpperHold"},    {"Wave", "Wave", {"Idle", "Run"}},
      {"Eat", "Eat", {"Hold"}}, {"Idle", "", {"Wave"}, 0.12f, 1.0f},  // back to idle once waved
      {"Nod", "Nod", {"Idle"}}, {"Idle", "", {"Nod"}, 0.2f, 0.5f}};   // half a nod, mid-swing
  return c;
}

float AngleBetween(const Quat& a, const Quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

class AnimatorTest : public ::testing::Test {
 protected:
  // A character: root with the Animator, joints nested as a model builds them.
  void SetUp() override {
    root = &world.CreateNode("Character");
    hips = &world.CreateNode("hips", root);
    legL = &world.CreateNode("legL", hips);
    world.CreateNode("legR", hips);
    torso = &world.CreateNode("torso", hips);
    armL = &world.CreateNode("armL", torso);
    armR = &world.CreateNode("armR", torso);
    hips->SetLocalPosition({0, 1, 0});
    legL->SetLocalEulerAngles({0, 10, 0});  // a rest pose the clip turns relative to
    anim = &root->AddComponent<Animator>(CharacterController());
  }

  engine::Engine world;
  engine::HeadlessRunner run{world};
  engine::Node *root, *hips, *legL, *torso, *armL, *armR;
  Animator* anim;
};

struct TriggerCase {
  const char* name;
  std::vector<std::string> triggers;
  std::string lower, upper;
};
// Cases print by name in test lists and failures.
void PrintTo(const TriggerCase& c, std::ostream* os) {
  *os << c.name;
}

class AnimatorTriggers : public ::testing::TestWithParam<TriggerCase> {};

// The state machine alone, without any joints: how the game's rules see it.
TEST_P(AnimatorTriggers, MoveBothLayers) {
  const TriggerCase& c = GetParam();
  engine::Engine world;
  auto& anim = world.CreateNode("Headless").AddComponent<Animator>(CharacterController());
  EXPECT_EQ(anim.CurrentState("Lower"), "Idle");
  EXPECT_EQ(anim.CurrentState("Upper"), "Idle");
  for (const auto& t : c.triggers) anim.SetTrigger(t);
  EXPECT_EQ(anim.CurrentState("Lower"), c.lower);
  EXPECT_EQ(anim.CurrentState("Upper"), c.upper);
  EXPECT_EQ(anim.ReceivedTriggers(), c.triggers);
  anim.ClearReceivedTriggers();
  EXPECT_TRUE(anim.ReceivedTriggers().empty());
  EXPECT_EQ(anim.CurrentState("NoSuchLayer"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, AnimatorTriggers,
    ::testing::Values(
        TriggerCase{"StartRunning", {"LowerRun", "UpperRun"}, "Run", "Run"},
        TriggerCase{"RunCarrying", {"LowerRun", "UpperHold"}, "Run", "Hold"},
        TriggerCase{
            "StopCarrying", {"LowerRun", "UpperHold", "LowerIdle", "UpperHold"}, "Idle", "Hold"},
        TriggerCase{"EatNeedsHold", {"Eat"}, "Idle", "Idle"},
        TriggerCase{"EatFromHold", {"UpperHold", "Eat"}, "Idle", "Eat"},
        TriggerCase{"WaveNotWhileHolding", {"UpperHold", "Wave"}, "Idle", "Hold"},
        TriggerCase{"UnknownChangeNothing", {"LowerWalk", "Idle-3", "Jump"}, "Walk", "Idle"}),
    [](const auto& info) { return info.param.name; });

// Characters take triggers all session long: the record keeps the recent
// ones, in order, and does not grow without end.
TEST(AnimatorRecord, AnHourOfTriggersKeepsTheRecentOnesOnly) {
  engine::Engine world;
  auto& anim = world.CreateNode("Busy").AddComponent<Animator>(CharacterController());
  const size_t kept = Animator::kKeptTriggers;
  for (size_t i = 0; i < 10 * kept + 3; ++i) anim.SetTrigger(i % 2 ? "LowerRun" : "LowerIdle");
  anim.SetTrigger("UpperHold");
  const auto& record = anim.ReceivedTriggers();
  EXPECT_GE(record.size(), kept);
  EXPECT_LT(record.size(), 2 * kept);
  EXPECT_EQ(record.back(), "UpperHold");
  EXPECT_EQ(record[record.size() - 2], "LowerIdle");  // the last of the run, 10 * kept + 2
  EXPECT_EQ(anim.CurrentState("Upper"), "Hold");
}

TEST_F(AnimatorTest, ExitTimeReturnsAfterTheClip) {
  run.Frames(3);
  anim->SetTrigger("Wave");
  EXPECT_EQ(anim->CurrentState("Upper"), "Wave");
  run.RunFor(0.9);
  EXPECT_EQ(anim->CurrentState("Upper"), "Wave");
  run.RunFor(0.15);
  EXPECT_EQ(anim->CurrentState("Upper"), "Idle");
  EXPECT_EQ(anim->ReceivedTriggers(), (std::vector<std::string>{"Wave"}));
}

TEST_F(AnimatorTest, JointsFollowTheClipRelativeToTheirRest) {
  const Quat rest = QuatFromEuler({0, 10, 0});
  run.Frame();
  EXPECT_LT(AngleBetween(legL->LocalRotation(), rest), 0.01f);  // idle does not turn the leg
  EXPECT_NEAR(hips->LocalPosition().y, 1.02f, 1e-5f);           // idle's offset from the rest

  anim->SetTrigger("LowerRun");
  struct Sample {
    int frames;     // since the trigger
    float degrees;  // expected turn about X
  };
  // On the keys: 0.15 s, 0.3 s, 0.45 s, 0.6 s (wrapped to the first key), 0.75 s (next cycle).
  int done = 0;
  for (Sample s : {Sample{9, 30}, Sample{18, 0}, Sample{27, -30}, Sample{36, 0}, Sample{45, 30}}) {
    run.Frames(s.frames - done);
    done = s.frames;
    const Quat expected = rest * QuatFromEuler({s.degrees, 0, 0});
    EXPECT_LT(AngleBetween(legL->LocalRotation(), expected), 0.05f)
        << "after " << s.frames << " frames";
  }
  EXPECT_NEAR(hips->LocalPosition().y, 1.1f, 1e-5f);
  // Interpolated between keys.
  anim->Advance(0.0f);
  const float t = anim->StateTime("Lower");
  EXPECT_NEAR(t, 0.75f, 1e-4f);  // 45 frames
  anim->Advance(1.125f - t);     // 0.525 into the cycle: halfway from -30 to the wrap at 0.6
  EXPECT_LT(AngleBetween(legL->LocalRotation(), rest * QuatFromEuler({-15, 0, 0})), 0.05f);
}

TEST_F(AnimatorTest, StateChangesCrossFade) {
  anim->SetTrigger("UpperHold");
  EXPECT_TRUE(anim->InTransition("Upper"));
  float last = 0;
  // The arm turns toward the hold pose over the fade, never jumping there at once.
  for (int i = 0; i < 7; ++i) {
    run.Frame();
    const float turned = AngleBetween(armL->LocalRotation(), Quat(1, 0, 0, 0));
    EXPECT_GT(turned, last);
    if (i == 0) {
      EXPECT_LT(turned, 20.0f);
    }
    last = turned;
  }
  run.Frames(2);
  EXPECT_FALSE(anim->InTransition("Upper"));
  EXPECT_LT(AngleBetween(armL->LocalRotation(), QuatFromEuler({-80, 0, 0})), 0.01f);

  // A change in the middle of a fade starts from where the arm is.
  anim->SetTrigger("UpperIdle");
  run.Frames(3);
  const float midway = AngleBetween(armL->LocalRotation(), Quat(1, 0, 0, 0));
  anim->SetTrigger("UpperHold");
  run.Frame();
  EXPECT_LT(std::abs(AngleBetween(armL->LocalRotation(), Quat(1, 0, 0, 0)) - midway), 15.0f);
}

TEST_F(AnimatorTest, LayersPoseOnlyTheirJoints) {
  engine::Node& stranger = world.CreateNode("armL");  // same name, not part of the character
  anim->SetTrigger("LowerRun");
  anim->SetTrigger("UpperHold");
  run.RunFor(0.4);
  // The legs run while the arms hold.
  EXPECT_GT(AngleBetween(legL->LocalRotation(), QuatFromEuler({0, 10, 0})), 1.0f);
  EXPECT_LT(AngleBetween(armL->LocalRotation(), QuatFromEuler({-80, 0, 0})), 0.01f);
  EXPECT_LT(AngleBetween(armR->LocalRotation(), QuatFromEuler({-80, 0, 0})), 0.01f);
  EXPECT_EQ(stranger.LocalRotation(), Quat(1, 0, 0, 0));
  // Switching the upper body leaves the legs' cycle alone.
  const float legTime = anim->StateTime("Lower");
  anim->SetTrigger("UpperRun");
  EXPECT_FLOAT_EQ(anim->StateTime("Lower"), legTime);
  EXPECT_EQ(anim->CurrentState("Lower"), "Run");
}

// Joints are posed only when their pose is read or written. A twin whose
// joints are read every frame is posed exactly as before; the other must show
// the very same pose whenever it is finally looked at, whatever happened in
// between: triggers between frames, two in one frame, one in the middle of a
// fade, an exit-time return, frames with no trigger.
class AnimatorOnDemand : public ::testing::Test {
 protected:
  struct Twin {
    engine::Node* root;
    std::vector<engine::Node*> joints;
    engine::Node* shoe;  // below a joint: its world pose follows the joint's
    Animator* anim;
  };
  Twin Make(const char* name) {
    Twin t;
    t.root = &world.CreateNode(name);
    engine::Node& hips = world.CreateNode("hips", t.root);
    hips.SetLocalPosition({0, 1, 0});
    engine::Node& legL = world.CreateNode("legL", &hips);
    legL.SetLocalEulerAngles({0, 10, 0});
    engine::Node& torso = world.CreateNode("torso", &hips);
    t.joints = {&hips,
                &legL,
                &world.CreateNode("legR", &hips),
                &torso,
                &world.CreateNode("armL", &torso),
                &world.CreateNode("armR", &torso)};
    t.shoe = &world.CreateNode("shoe", &legL);
    t.shoe->SetLocalPosition({0, -0.6f, 0.1f});
    t.anim = &t.root->AddComponent<Animator>(CharacterController());
    return t;
  }
  static void Look(const Twin& t) {
    for (engine::Node* j : t.joints) (void)j->LocalRotation();
  }
  static void ExpectSamePose(const Twin& read, const Twin& unread, const std::string& when) {
    for (size_t i = 0; i < read.joints.size(); ++i) {
      EXPECT_EQ(unread.joints[i]->LocalRotation(), read.joints[i]->LocalRotation())
          << read.joints[i]->Name() << " " << when;
      EXPECT_EQ(unread.joints[i]->LocalPosition(), read.joints[i]->LocalPosition())
          << read.joints[i]->Name() << " " << when;
    }
    EXPECT_EQ(unread.shoe->Position(), read.shoe->Position()) << when;
  }
  void Play(Twin& a, Twin& b, const std::vector<std::string>& triggers, int frames) {
    for (const std::string& t : triggers) a.anim->SetTrigger(t), b.anim->SetTrigger(t);
    for (int i = 0; i < frames; ++i) {
      run.Frame();
      Look(a);
    }
  }

  engine::Engine world;
  engine::HeadlessRunner run{world};
};

TEST_F(AnimatorOnDemand, AJointReadLateShowsThePoseOfThatFrame) {
  Twin a = Make("read"), b = Make("unread");  // side by side at the origin
  struct Step {
    std::vector<std::string> triggers;
    int frames;
  };
  const Step script[] = {
      {{}, 5},
      {{"LowerRun", "UpperHold"}, 4},  // into two fades at once
      {{"UpperIdle"}, 3},              // in the middle of the hold's fade
      {{"UpperHold", "Eat"}, 20},      // two changes before one frame
      {{"UpperIdle", "Wave"}, 75},     // waves, then returns to idle by exit time
      {{"LowerIdle"}, 1},
      {{"LowerRun"}, 40},
      {{"Nod"}, 24},  // leaves by exit time while the arm swings, and fades
  };
  int step = 0;
  for (const Step& s : script) {
    Play(a, b, s.triggers, s.frames);
    if (step++ % 2) ExpectSamePose(a, b, "after step " + std::to_string(step));
  }
  EXPECT_EQ(b.anim->CurrentState("Upper"), "Idle");  // the wave has ended

  // Caches of world shapes compare pose stamps: an unread joint still moves them.
  const uint64_t stamp = b.shoe->PoseStamp();
  run.Frame();
  EXPECT_NE(b.shoe->PoseStamp(), stamp);
}

TEST_F(AnimatorOnDemand, WritesByOthersAndTheAnimatorsEndKeepTheirOrder) {
  Twin a = Make("read"), b = Make("unread");
  Play(a, b, {"LowerRun"}, 10);
  // A joint turned by hand after the frame keeps the hand's turn until the next frame ...
  engine::Node& leg = *b.joints[1];
  leg.SetLocalEulerAngles({0, 0, 45});
  EXPECT_LT(AngleBetween(leg.LocalRotation(), QuatFromEuler({0, 0, 45})), 0.01f);
  EXPECT_EQ(b.joints[0]->LocalPosition(), a.joints[0]->LocalPosition());  // the rest is posed
  // ... and the animator's again after it.
  Play(a, b, {}, 1);
  ExpectSamePose(a, b, "a frame after the hand's turn");

  // An animator going away leaves its joints in its last pose.
  Play(a, b, {}, 7);
  std::vector<Quat> last;
  for (engine::Node* j : a.joints) last.push_back(j->LocalRotation());
  b.anim->Destroy();
  Play(a, b, {}, 2);
  for (size_t i = 0; i < last.size(); ++i)
    EXPECT_EQ(b.joints[i]->LocalRotation(), last[i]) << b.joints[i]->Name();
}

TEST(AnimationClip, SwingSamplesASine) {
  AnimationClip clip("Swing", 2, true);
  clip.Swing("arm", {40, 0, 0}, 0, Vec3(0, 0.1f, 0), 32);
  const engine::JointTrack* track = clip.Track("arm");
  ASSERT_NE(track, nullptr);
  for (float t : {0.0f, 0.3f, 0.5f, 1.1f, 1.5f, 1.97f, 2.5f}) {
    Quat r;
    Vec3 off;
    clip.Sample(*track, t, r, off);
    const float s = std::sin(6.2831853f * t / 2);
    EXPECT_LT(AngleBetween(r, QuatFromEuler({40 * s, 0, 0})), 0.6f) << t;
    EXPECT_NEAR(off.y, 0.1f * std::abs(s), 0.01f) << t;
  }
}

TEST(AnimationClip, OneShotHoldsItsLastKey) {
  AnimationClip clip("Once", 1, false);
  clip.Key("j", 0.2f, {0, 0, 0}).Key("j", 0.6f, {0, 90, 0});
  Quat r;
  Vec3 off;
  clip.Sample(*clip.Track("j"), 0.1f, r, off);
  EXPECT_LT(AngleBetween(r, Quat(1, 0, 0, 0)), 0.01f);
  clip.Sample(*clip.Track("j"), 0.4f, r, off);
  EXPECT_LT(AngleBetween(r, QuatFromEuler({0, 45, 0})), 0.01f);
  clip.Sample(*clip.Track("j"), 5.0f, r, off);
  EXPECT_LT(AngleBetween(r, QuatFromEuler({0, 90, 0})), 0.01f);
}

}  // namespace
