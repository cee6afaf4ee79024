/*
 * Builds the player character in a world and returns the PlayerManager on her root node. Build
 * creates the joint nodes and hangs the visible primitives on them, while Controller supplies the
 * clips and layers that move those joints. The two meet only through joint names such as "Hips"
 * and "ArmL", so a rename has to be made in both. Build also places the stack point, turned by
 * StackPointRotation, and hands it to PlayerManager.
 */
#include "content/NannyBuilder.h"

#include "content/NurseryLayout.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"

namespace content {

using engine::Mesh;
using engine::Node;
using engine::Vec3;

engine::Quat NannyBuilder::StackPointRotation() {
  // The slots step along the stack point's local (-0.0773, 0, -0.0518); that
  // row is turned to rise in front of the chest, leaning a little forward, and
  // the point's up axis (a carried bottle's length) to lie across the chest.
  const Vec3 rowLocal = glm::normalize(Vec3(-0.0773f, 0, -0.0518f));
  const Vec3 rowHere = glm::normalize(kStackRise);
  const Vec3 across{1, 0, 0};
  // Each matrix holds three perpendicular unit axes, the third being the cross product of the
  // first two, so here * transpose(local) is a pure rotation taking rowLocal to rowHere and up to
  // across. This needs kStackRise to keep x at 0; otherwise rowHere and across are no longer
  // perpendicular.
  const glm::mat3 local(rowLocal, engine::kUp, glm::cross(rowLocal, engine::kUp));
  const glm::mat3 here(rowHere, across, glm::cross(rowHere, across));
  return glm::normalize(glm::quat_cast(here * glm::transpose(local)));
}

std::shared_ptr<const engine::AnimatorController> NannyBuilder::Controller() {
  // Built on the first call and shared as const by later ones.
  static const std::shared_ptr<const engine::AnimatorController> shared = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    const float stride = 0.5f;  // seconds per running cycle
    c->AddClip({"lower-idle", 2.0f, true}).Swing("Hips", Vec3(0), 0, {0, 0.015f, 0});
    c->AddClip({"lower-run", stride, true})
        .Swing("LegL", {40, 0, 0}, 0)
        .Swing("LegR", {40, 0, 0}, 3.14159f)
        .Swing("Hips", {0, 6, 0}, 0, {0, 0.06f, 0});
    c->AddClip({"upper-idle", 2.0f, true})
        .Swing("Torso", {2, 0, 0}, 0)
        .Swing("ArmL", {0, 0, 4}, 0)
        .Swing("ArmR", {0, 0, -4}, 0)
        .Swing("Head", {0, 6, 0}, 1.0f);
    // Each arm has the phase of the opposite leg in "lower-run", and both clips last one stride,
    // so the limbs counter-swing. Equal torso keys at both ends hold a constant lean.
    c->AddClip({"upper-run", stride, true})
        .Swing("ArmL", {45, 0, 0}, 3.14159f)
        .Swing("ArmR", {45, 0, 0}, 0)
        .Key("Torso", 0, {8, 0, 0})
        .Key("Torso", stride, {8, 0, 0});
    // The hands under the stack's foot, the arms sloping down to it: level
    // arms at her chin read as a long nose from the side.
    c->AddClip({"upper-hold", 1.0f, true})
        .Key("ArmL", 0, {-55, 0, 8})
        .Key("ArmR", 0, {-55, 0, -8})
        .Key("ArmL", 1, {-55, 0, 8})
        .Key("ArmR", 1, {-55, 0, -8})
        .Key("Torso", 0, {-4, 0, 0})
        .Key("Torso", 1, {-4, 0, 0});

    // The layers name separate joints, so the legs can run while the arms hold a stack.
    engine::AnimatorLayer& lower = c->AddLayer("Lower", "LowerIdle", {"Hips", "LegL", "LegR"});
    lower.states = {{"LowerIdle", "lower-idle"}, {"LowerRun", "lower-run"}};
    lower.transitions = {{"LowerRun", "LowerRun"}, {"LowerIdle", "LowerIdle"}};
    engine::AnimatorLayer& upper =
        c->AddLayer("Upper", "UpperIdle", {"Torso", "ArmL", "ArmR", "Head"});
    upper.states = {
        {"UpperIdle", "upper-idle"}, {"UpperRun", "upper-run"}, {"UpperHold", "upper-hold"}};
    upper.transitions = {
        {"UpperIdle", "UpperIdle"}, {"UpperRun", "UpperRun"}, {"UpperHold", "UpperHold"}};
    return c;
  }();
  return shared;
}

PlayerManager& NannyBuilder::Build(engine::World& w) {
  Node& root = w.CreateNode("Player");
  root.SetTag("Player");
  root.SetPosition(NurseryLayout::kPlayerStart);
  root.AddComponent<engine::Rigidbody>();
  // Centred at half its height, so the capsule's foot rests at the root's origin.
  root.AddComponent<engine::CapsuleCollider>(NurseryLayout::kNannyRadius, 1.8f, Vec3(0, 0.9f, 0));

  Node& model = w.CreateNode("Model", &root);
  model.AddComponent<engine::Animator>(Controller());

  Node& hips = w.CreateNode("Hips", &model);
  hips.SetLocalPosition({0, 0.85f, 0});
  // The skirt, her widest part, casts the figure's soft shadow: a blob round
  // her feet that shows beyond the hem when seen from above.
  Shapes::Part(w, &hips, "Skirt", Mesh::Cone(0.42f, 0.5f), Palette::kDress, {0, -0.05f, 0}, Vec3(0),
               true);
  for (float s : {-1.0f, 1.0f}) {
    Node& leg = w.CreateNode(s < 0 ? "LegL" : "LegR", &hips);
    leg.SetLocalPosition({s * 0.15f, -0.15f, 0});
    Shapes::Part(w, &leg, "Leg", Mesh::Capsule(0.09f, 0.62f), Palette::kSkin, {0, -0.3f, 0});
    // The sole meets the floor: 0.85 - 0.15 - 0.64 = 0.06 above the root, half the shoe's height
    // of 0.12.
    Shapes::Box(w, &leg, "Shoe", {0.18f, 0.12f, 0.3f}, Palette::kShoe, {0, -0.64f, 0.05f}, 0.05f);
  }
  // A child of the hips, so their bob lifts the upper body too.
  Node& torso = w.CreateNode("Torso", &hips);
  torso.SetLocalPosition({0, 0.05f, 0});
  Shapes::Part(w, &torso, "Body", Mesh::Capsule(0.3f, 0.85f), Palette::kDress, {0, 0.35f, 0});
  Shapes::Box(w, &torso, "Apron", {0.44f, 0.55f, 0.06f}, Palette::kApron, {0, 0.18f, 0.27f}, 0.05f);
  Shapes::Part(w, &torso, "Pocket", Mesh::RoundedBox({0.2f, 0.1f, 0.04f}, 0.02f), Palette::kRug,
               {0, 0.08f, 0.31f});
  for (float s : {-1.0f, 1.0f}) {
    Node& arm = w.CreateNode(s < 0 ? "ArmL" : "ArmR", &torso);
    arm.SetLocalPosition({s * 0.36f, 0.62f, 0});
    Shapes::Part(w, &arm, "Sleeve", Mesh::Sphere(0.12f), Palette::kDress, {0, -0.02f, 0});
    // Centred below the joint, so that turning the joint swings the arm from the shoulder.
    Shapes::Part(w, &arm, "Arm", Mesh::Capsule(0.075f, 0.55f), Palette::kSkin, {0, -0.27f, 0});
  }
  Node& head = w.CreateNode("Head", &torso);
  head.SetLocalPosition({0, 0.9f, 0});
  Shapes::Part(w, &head, "Face", Mesh::Sphere(0.26f), Palette::kSkin, {0, 0.12f, 0});
  // Larger than the face but set back: it reaches z 0.23 against the face's 0.26, leaving the
  // front bare.
  Shapes::Part(w, &head, "Hair", Mesh::Sphere(0.28f), Palette::kHair, {0, 0.18f, -0.05f});
  Shapes::Part(w, &head, "Bun", Mesh::Sphere(0.13f), Palette::kHair, {0, 0.4f, -0.16f});
  for (float s : {-1.0f, 1.0f})
    Shapes::Part(w, &head, "Eye", Mesh::Sphere(0.035f), Palette::kTextOutline,
                 {s * 0.09f, 0.15f, 0.235f});
  Shapes::Part(w, &head, "Cheeks", Mesh::Box({0.3f, 0.04f, 0.02f}), Palette::kRug,
               {0, 0.07f, 0.24f});

  PlayerManager& pm = root.AddComponent<PlayerManager>();
  // Hung on the root rather than the torso, so the animated lean and bob don't shake the carried
  // row.
  Node& stack = w.CreateNode("StackPoint", &root);
  stack.SetLocalPosition(kStackPointPosition);
  stack.SetLocalRotation(StackPointRotation());
  // Slots 0.093 apart locally end up about 0.22 world units apart.
  stack.SetLocalScale(Vec3(kStackPointScale));
  pm.stackPoint = stack.GetHandle();
  return pm;
}

}  // namespace content
