/*
 * Builds the cafeteria and two mirrored playgrounds as node trees and registers the recipe for a
 * kid. Build makes the places and returns handles to them; kids come later, when the template's
 * function runs, and they share the one animation controller that KidController keeps. Child order
 * is part of the result: seats, playground pieces and waypoints are found by their position under
 * the parent. Clips reach the body's joints by node name, so the names in Kid and KidController
 * have to agree. AttachUpgradeSites is a separate, later step, because it needs the finished
 * sites.
 */
#include "content/FamiliesBuilder.h"

#include <array>
#include <cmath>
#include <string>

#include "content/NurseryLayout.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "economy/BuildingSite.h"
#include "families/Kid.h"
#include "families/Playground.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"

namespace content {

using engine::Mesh;
using engine::Node;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using L = NurseryLayout;

namespace {
// The cafeteria, in world units: one row of eight cushions facing -Z at two
// low tables of four (a seated kid's tray lands 0.24 in front of it, 0.275 up),
// the serving counter behind the row on the door side.
constexpr float kSeatRowZ = 25.0f;
// Ascending, in two groups of four: 0.65 between neighbours and 0.85 between the groups. Each
// table is centred between the first and last seat of its group, so a changed order or group size
// moves the tables.
constexpr std::array<float, FamiliesBuilder::kSeats> kSeatX{9.2f,  9.85f,  10.5f, 11.15f,
                                                            12.0f, 12.65f, 13.3f, 13.95f};
// Height of the upper surface, not of the slab's centre: the slab is 0.05 thick and is therefore
// placed at 0.25.
constexpr float kTableTop = 0.275f;
// The counter is 0.6 deep around z 27.5, so its front face is at 27.2 and a kid at this point
// stands 0.8 away from it.
constexpr Vec3 kServingPoint{8.5f, 0, 26.4f};
constexpr Vec3 kServingCounter{8.5f, 0, 27.5f};

// Bright colours of the kids' shirts and shorts, taken in turn.
constexpr std::array<Vec4, 6> kShirts{Vec4(0.98f, 0.36f, 0.42f, 1), Vec4(0.25f, 0.70f, 0.98f, 1),
                                      Vec4(1.00f, 0.80f, 0.15f, 1), Vec4(0.40f, 0.85f, 0.40f, 1),
                                      Vec4(0.72f, 0.45f, 0.98f, 1), Vec4(1.00f, 0.55f, 0.20f, 1)};
constexpr std::array<Vec4, 3> kHair{Vec4(0.30f, 0.18f, 0.10f, 1), Vec4(0.95f, 0.75f, 0.35f, 1),
                                    Vec4(0.15f, 0.12f, 0.12f, 1)};
constexpr Vec4 kShorts{0.20f, 0.30f, 0.60f, 1};
}  // namespace

// The last argument of BuildPlayground, 1 or -1, mirrors the layout across x, which puts the two
// entrances on opposite sides. The playgrounds come back hidden; their handles are valid all the
// same.
FamiliesRefs FamiliesBuilder::Build(World& w) {
  FamiliesRefs refs;
  Cafeteria(w, refs);
  refs.playgroundA = BuildPlayground(w, "PlaygroundA", "playground-a", L::kPlaygroundA, 1);
  refs.playgroundB = BuildPlayground(w, "PlaygroundB", "playground-b", L::kPlaygroundB, -1);
  RegisterKid(w);
  return refs;
}

void FamiliesBuilder::Cafeteria(World& w, FamiliesRefs& refs) {
  // Child 0: the seats (each seat's child 0 is the anchor a kid sits on);
  // child 1: the serving point where kids take their trays.
  Node& cafe = Shapes::Empty(w, nullptr, "Cafeteria", L::kCafeteria);
  // Seats and ServingPoint have to be created first, in this order, to become children 0 and 1;
  // furniture may follow in whatever order suits.
  Node& seats = Shapes::Empty(w, &cafe, "Seats", Vec3(0));
  Shapes::Empty(w, &cafe, "ServingPoint", kServingPoint - L::kCafeteria);
  Shapes::Box(w, &cafe, "Floor", {6, 0.02f, 8}, Vec4(1.0f, 0.95f, 0.80f, 1), {0, 0.01f, 0}, 0.2f);
  for (int i = 0; i < kSeats; ++i) {
    // Seat positions are kept in world units, while a child's position is relative to its parent,
    // hence the subtraction of the cafeteria's own place.
    Node& seat = Shapes::Empty(w, &seats, "CafeSeat-" + std::to_string(i),
                               Vec3(kSeatX[i], 0, kSeatRowZ) - L::kCafeteria);
    Shapes::Empty(w, &seat, "Anchor", Vec3(0));
    Shapes::Part(w, &seat, "Cushion", Mesh::Cylinder(0.22f, 0.12f),
                 i % 2 ? Palette::kPlayTeal : Palette::kRug, {0, 0.06f, 0.02f});
  }
  for (int t = 0; t < 2; ++t) {
    // Middle of the group's outer seats: (9.2 + 11.15) / 2 = 10.175 for the first table and 12.975
    // for the second. At 2.5 wide they leave a gap of 0.3 between them.
    const float x = (kSeatX[4 * t] + kSeatX[4 * t + 3]) / 2;
    const Vec3 at = Vec3(x, 0, kSeatRowZ - 0.44f) - L::kCafeteria;
    Node& top = Shapes::Box(w, &cafe, "Table", {2.5f, 0.05f, 0.72f}, Palette::kWood,
                            at + Vec3(0, kTableTop - 0.025f, 0), 0.03f);
    // The collider is as tall as the whole table and hangs below the slab, so the space between
    // the legs is blocked too, not just the thin top.
    top.AddComponent<engine::BoxCollider>(Vec3(2.5f, kTableTop, 0.72f), Vec3(0, -kTableTop / 2, 0));
    for (float sx : {-1.1f, 1.1f})
      for (float sz : {-0.25f, 0.25f})
        Shapes::Part(w, &top, "Leg", Mesh::Cylinder(0.04f, kTableTop), Palette::kWood,
                     {sx, -kTableTop / 2, sz});
  }
  Node& counter = Shapes::Box(w, &cafe, "ServingCounter", {1.4f, 0.7f, 0.6f}, Palette::kCounter,
                              kServingCounter - L::kCafeteria + Vec3(0, 0.35f, 0), 0.1f);
  counter.AddComponent<engine::BoxCollider>(Vec3(1.4f, 0.7f, 0.6f));
  // The counter's origin is its centre, so its top is at local 0.35. Trays 0.025 thick, set 0.03
  // apart from 0.37 up, make a stack without touching.
  for (int k = 0; k < 3; ++k)
    Shapes::Box(w, &counter, "Trays", {0.34f, 0.025f, 0.26f}, Palette::kWhite,
                {-0.35f, 0.37f + 0.03f * k, 0}, 0.01f);
  Shapes::Part(w, &counter, "Fruit", Mesh::Sphere(0.1f), Palette::kPlayRed, {0.3f, 0.45f, 0});
  Shapes::Part(w, &counter, "Fruit", Mesh::Sphere(0.1f), Palette::kPadYellow,
               {0.45f, 0.45f, 0.08f});
  refs.cafeteria = cafe.GetHandle();
  // Made without a parent, so unlike ServingPoint it takes its world position directly and does
  // not move with the cafeteria.
  refs.cafeteriaPoint = Shapes::Empty(w, nullptr, "CafeteriaPoint", L::kCafeteriaPoint).GetHandle();
}

// The sign of side decides everything that is mirrored: pieces, entrance and waypoints. Depth (z)
// is the same in both playgrounds.
Playground& FamiliesBuilder::BuildPlayground(World& w, const char* name, const char* key,
                                             const Vec3& at, float side) {
  // Hidden until its building site is paid; children 0 to 3 are the pieces of
  // levels 1 to 4, each hidden until its level is reached.
  Node& pg = Shapes::Empty(w, nullptr, name, at);
  pg.SetActive(false);
  // The index is level minus one and also the number of the path around the piece. With side 1 the
  // slide stands at (1.5, 2) and the swing at (-1.5, 2); with side -1 they change places.
  const std::array<Vec3, 4> piece{Vec3(side * 1.5f, 0, 2), Vec3(-side * 1.5f, 0, 2),
                                  Vec3(side * 1.5f, 0, -2), Vec3(-side * 1.5f, 0, -2)};
  Node& slide = Shapes::Empty(w, &pg, "Slide", piece[0]);
  Shapes::Box(w, &slide, "Steps", {0.8f, 1.6f, 0.8f}, Palette::kPlayRed, {0, 0.8f, 0.8f}, 0.1f);
  // Tilted by 35 degrees, the 2.2 long chute has its high end about 1.43 up at z 0.4, right at the
  // front face of the steps, and its low end about 0.17 up.
  Shapes::Part(w, &slide, "Chute", Mesh::RoundedBox({0.8f, 0.1f, 2.2f}, 0.04f), Palette::kPadYellow,
               {0, 0.8f, -0.5f}, {-35, 0, 0});
  Node& swing = Shapes::Empty(w, &pg, "Swing", piece[1]);
  for (float s : {-1.0f, 1.0f})
    Shapes::Part(w, &swing, "Post", Mesh::Cylinder(0.08f, 2), Palette::kPlayTeal, {s * 0.9f, 1, 0});
  // A cylinder stands upright, so a quarter turn about Z lays it across the posts, whose tops are
  // at 2. The ropes, 1.4 long around 1.3, fill the span from the seat at 0.6 to this bar.
  Shapes::Part(w, &swing, "Bar", Mesh::Cylinder(0.08f, 1.9f), Palette::kPlayTeal, {0, 2, 0},
               {0, 0, 90});
  Shapes::Box(w, &swing, "Seat", {0.6f, 0.08f, 0.3f}, Palette::kPlayRed, {0, 0.6f, 0}, 0.03f);
  for (float s : {-1.0f, 1.0f})
    Shapes::Part(w, &swing, "Rope", Mesh::Cylinder(0.02f, 1.4f), Palette::kWhite,
                 {s * 0.27f, 1.3f, 0});
  Node& seesaw = Shapes::Empty(w, &pg, "Seesaw", piece[2]);
  Shapes::Box(w, &seesaw, "Plank", {0.3f, 0.08f, 2.6f}, Palette::kPadOrange, {0, 0.45f, 0}, 0.03f);
  Shapes::Part(w, &seesaw, "Pivot", Mesh::Cone(0.3f, 0.4f), Palette::kPlayTeal, {0, 0.2f, 0});
  for (float s : {-1.0f, 1.0f})
    Shapes::Part(w, &seesaw, "Grip", Mesh::Torus(0.12f, 0.03f), Palette::kPlayRed,
                 {0, 0.6f, s * 1.0f}, {0, 0, 90});
  Node& round = Shapes::Empty(w, &pg, "Roundabout", piece[3]);
  Shapes::Part(w, &round, "Disc", Mesh::Cylinder(0.9f, 0.12f), Palette::kPadPurple, {0, 0.25f, 0});
  Shapes::Part(w, &round, "Handle", Mesh::Torus(0.5f, 0.05f), Palette::kWhite, {0, 0.7f, 0});
  // Hides whatever children exist at this moment, which are the four pieces. The floor, entrance
  // and paths must be added after this loop, or they would stay hidden with them.
  for (Node* p : pg.Children()) p->SetActive(false);

  Shapes::Box(w, &pg, "SoftFloor", {6, 0.03f, 8}, Palette::kSoftPlay, {0, 0.015f, 0}, 0.3f);
  // The floor ends at 3, so this point lies 0.3 outside it. The turn follows the side: with side 1
  // it is at x -3.3 with a yaw of 90, looking along +X into the playground.
  Node& entrance = Shapes::Empty(w, &pg, "EntrancePoint", {-side * 3.3f, 0, 0}, {0, side * 90, 0});
  // Slot i's kid plays around piece i: a loop of corners, the first the one
  // nearest the entrance.
  Node& paths = Shapes::Empty(w, &pg, "Paths", Vec3(0));
  Playground& comp = pg.AddComponent<Playground>();
  comp.key = key;
  comp.entrancePoint = entrance.GetHandle();
  comp.entranceEulerAngles = entrance.LocalEulerAngles();
  // Offsets from the centre of a piece. With side 1 the loop around the slide covers x 0.3 to 2.7
  // and z 0.6 to 3.4, which keeps it on the floor and 0.6 clear of the loop beside it.
  const std::array<Vec3, kPathPoints> corners{
      Vec3(-side * 1.2f, 0, -1.4f), Vec3(-side * 1.2f, 0, 1.4f), Vec3(side * 1.2f, 0, 1.4f),
      Vec3(side * 1.2f, 0, -1.4f)};
  // Starts from an empty list, so that index i is the path around piece i whatever the component
  // held before.
  comp.paths.clear();
  for (int i = 0; i < 4; ++i) {
    Node& path = Shapes::Empty(w, &paths, "Path-" + std::to_string(i), piece[i]);
    // Waypoints are children of the path node in walking order; the playground receives just the
    // path's handle and reaches them through it.
    for (const Vec3& c : corners) Shapes::Empty(w, &path, "Waypoint", c);
    comp.paths.push_back(path.GetHandle());
  }
  return comp;
}

// Not part of Build, since the sites are themselves made from playground nodes. A pair with an
// empty handle on either side is skipped, and the other pair is still joined.
void FamiliesBuilder::AttachUpgradeSites(const FamiliesRefs& refs,
                                         engine::Handle<BuildingSite> siteA,
                                         engine::Handle<BuildingSite> siteB) {
  if (refs.playgroundA && siteA) AttachUpgradeSite(*refs.playgroundA, *siteA);
  if (refs.playgroundB && siteB) AttachUpgradeSite(*refs.playgroundB, *siteB);
}

void FamiliesBuilder::AttachUpgradeSite(Playground& playground, BuildingSite& site) {
  // The site calls the Playground on its building node when paid in full.
  playground.upgradeSite = site;
}

// Built on the first call and shared from then on. It is const because a change would show on
// every kid that uses it. Clips are defined first, then the two layers name them in their states.
std::shared_ptr<const engine::AnimatorController> FamiliesBuilder::KidController() {
  static const std::shared_ptr<const engine::AnimatorController> shared = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    // One period for both walk clips, so that arms and legs keep step with each other.
    const float stride = 0.4f;  // short legs, quick steps
    c->AddClip({"lower-idle", 2.0f, true}).Swing("Hips", Vec3(0), 0, {0, 0.01f, 0});
    // The legs are half a cycle apart (a phase of pi), so one goes forward as the other goes back.
    c->AddClip({"lower-walk", stride, true})
        .Swing("LegL", {40, 0, 0}, 0)
        .Swing("LegR", {40, 0, 0}, 3.14159f)
        .Swing("Hips", {0, 8, 0}, 0, {0, 0.04f, 0});
    // Equal keys at the start and the end hold a still pose in a looping clip. The hips go down by
    // 0.25, from 0.42 to 0.17, close to the cushion's top at 0.12, and the legs point forward.
    c->AddClip({"lower-sit", 1.0f, true})
        .Key("Hips", 0, Vec3(0), {0, -0.25f, 0})
        .Key("Hips", 1, Vec3(0), {0, -0.25f, 0})
        .Key("LegL", 0, {-88, 0, 0})
        .Key("LegL", 1, {-88, 0, 0})
        .Key("LegR", 0, {-88, 0, 0})
        .Key("LegR", 1, {-88, 0, 0});
    // A jump: knees up and a hop, twice a second.
    c->AddClip({"lower-jump", 0.5f, true})
        .Swing("Hips", Vec3(0), 0, {0, 0.2f, 0})
        .Swing("LegL", {25, 0, 0}, 0)
        .Swing("LegR", {25, 0, 0}, 0);
    // The arms have opposite signs and so move as mirror images. The head's phase of 1 keeps it
    // out of step with the torso.
    c->AddClip({"upper-idle", 2.0f, true})
        .Swing("Torso", {3, 0, 0}, 0)
        .Swing("ArmL", {0, 0, 5}, 0)
        .Swing("ArmR", {0, 0, -5}, 0)
        .Swing("Head", {0, 8, 0}, 1.0f);
    // Phases are the reverse of the legs': the left arm swings against the left leg.
    c->AddClip({"upper-walk", stride, true})
        .Swing("ArmL", {50, 0, 0}, 3.14159f)
        .Swing("ArmR", {50, 0, 0}, 0)
        .Swing("Head", {0, 0, 4}, 0);
    // Arms raised 70 degrees forward put the hands about 0.66 up and 0.27 ahead, next to the
    // tray's point at 0.64 and 0.3. Moving one calls for moving the other.
    c->AddClip({"upper-hold", 1.0f, true})
        .Key("ArmL", 0, {-70, 0, 12})
        .Key("ArmR", 0, {-70, 0, -12})
        .Key("ArmL", 1, {-70, 0, 12})
        .Key("ArmR", 1, {-70, 0, -12});
    // Spoon to mouth with one hand, the other on the table.
    c->AddClip({"upper-eat", 0.8f, true})
        .Key("Torso", 0, {10, 0, 0})
        .Key("Torso", 0.8f, {10, 0, 0})
        .Key("ArmL", 0, {-60, 0, 8})
        .Key("ArmL", 0.8f, {-60, 0, 8})
        .Key("ArmR", 0, {-55, 0, 0})
        .Key("ArmR", 0.4f, {-140, 0, 25})
        .Key("ArmR", 0.8f, {-55, 0, 0})
        .Key("Head", 0, {8, 0, 0})
        .Key("Head", 0.4f, {-6, 0, 0})
        .Key("Head", 0.8f, {8, 0, 0});
    // The five idles at a waypoint: hands up for the jump, a wave, a look
    // round, clapping, a twist.
    // Arms are turned about Z to lift them out sideways: the left arm by
    // negative angles, the right by positive ones.
    c->AddClip({"idle-jump", 0.5f, true})
        .Key("ArmL", 0, {0, 0, -150})
        .Key("ArmL", 0.25f, {0, 0, -165})
        .Key("ArmL", 0.5f, {0, 0, -150})
        .Key("ArmR", 0, {0, 0, 150})
        .Key("ArmR", 0.25f, {0, 0, 165})
        .Key("ArmR", 0.5f, {0, 0, 150});
    c->AddClip({"idle-wave", 0.6f, true})
        .Key("ArmR", 0, {0, 0, 125})
        .Key("ArmR", 0.3f, {0, 0, 170})
        .Key("ArmR", 0.6f, {0, 0, 125})
        .Swing("Head", {0, 0, 10}, 0)
        .Swing("Torso", {0, 0, -5}, 0);
    // The head is a child of the torso and swings in phase with it, so the turns add up: 55 + 20 =
    // 75 degrees to each side.
    c->AddClip({"idle-look", 2.0f, true})
        .Swing("Head", {0, 55, 0}, 0)
        .Swing("Torso", {0, 20, 0}, 0)
        .Key("ArmL", 0, {0, 0, -25})
        .Key("ArmL", 2, {0, 0, -25})
        .Key("ArmR", 0, {0, 0, 25})
        .Key("ArmR", 2, {0, 0, 25});
    c->AddClip({"idle-clap", 0.4f, true})
        .Key("ArmL", 0, {-100, -40, 0})
        .Key("ArmL", 0.2f, {-100, 0, 0})
        .Key("ArmL", 0.4f, {-100, -40, 0})
        .Key("ArmR", 0, {-100, 40, 0})
        .Key("ArmR", 0.2f, {-100, 0, 0})
        .Key("ArmR", 0.4f, {-100, 40, 0})
        .Swing("Head", {8, 0, 0}, 0);
    // Arms straight out, spinning the top half to and fro.
    c->AddClip({"idle-twist", 1.0f, true})
        .Swing("Torso", {0, 40, 0}, 0)
        .Key("ArmL", 0, {0, 0, -85})
        .Key("ArmL", 1, {0, 0, -85})
        .Key("ArmR", 0, {0, 0, 85})
        .Key("ArmR", 1, {0, 0, 85});

    // The two layers own separate joints, so neither overwrites the other and legs can walk while
    // arms hold a tray. Both start in their walking state.
    engine::AnimatorLayer& lower = c->AddLayer("Lower", "LowerWalk", {"Hips", "LegL", "LegR"});
    lower.states = {{"LowerIdle", "lower-idle"},
                    {"LowerWalk", "lower-walk"},
                    {"Sit", "lower-sit"},
                    {"Jump", "lower-jump"}};
    // Each pair is the state to enter and the name that triggers it. Idle-0 jumps with the legs
    // too; the other four idles share one standing pose. Hold is absent here, so taking a tray
    // leaves the legs as they were.
    lower.transitions = {{"LowerWalk", "LowerWalk"}, {"Sit", "Eat"},
                         {"Jump", "Idle-0"},         {"LowerIdle", "Idle-1"},
                         {"LowerIdle", "Idle-2"},    {"LowerIdle", "Idle-3"},
                         {"LowerIdle", "Idle-4"}};
    engine::AnimatorLayer& upper =
        c->AddLayer("Upper", "UpperWalk", {"Torso", "ArmL", "ArmR", "Head"});
    upper.states = {
        {"UpperIdle", "upper-idle"}, {"UpperWalk", "upper-walk"}, {"Hold", "upper-hold"},
        {"Eat", "upper-eat"},        {"Idle-0", "idle-jump"},     {"Idle-1", "idle-wave"},
        {"Idle-2", "idle-look"},     {"Idle-3", "idle-clap"},     {"Idle-4", "idle-twist"}};
    // Eat and the idles are triggers of both layers, so one name sets the whole body. Walking has
    // a separate name for each layer, and both are needed to get a kid fully back to walking.
    upper.transitions = {{"UpperWalk", "UpperWalk"}, {"Hold", "Hold"},     {"Eat", "Eat"},
                         {"Idle-0", "Idle-0"},       {"Idle-1", "Idle-1"}, {"Idle-2", "Idle-2"},
                         {"Idle-3", "Idle-3"},       {"Idle-4", "Idle-4"}};
    return c;
  }();
  return shared;
}

void FamiliesBuilder::RegisterKid(World& w) {
  // Stores the function without making a kid. Inside this class Kid means the builder's method;
  // the component of the same name has to be written ::Kid.
  w.GetResources().RegisterTemplate("kid", [](World& world) -> Node& { return Kid(world); });
}

Node& FamiliesBuilder::Kid(World& w) {
  // Kids take the bright colours in turn, so a playground of four reads as four kids.
  static unsigned next = 0;
  // Six shirts and three hair colours give six looks, since 3 divides 6: kid 7 gets shirt 1 and
  // hair 1, just like kid 1. The count runs on across worlds.
  const unsigned n = next++;
  const Vec4 shirt = kShirts[n % kShirts.size()];
  const Vec4 hair = kHair[n % kHair.size()];

  Node& root = w.CreateNode("Kid");
  Node& model = w.CreateNode("Model", &root);
  model.AddComponent<engine::Animator>(KidController());

  Node& hips = w.CreateNode("Hips", &model);
  // Leg joints end up at 0.36 and shoe centres at 0.02, which is floor level. Longer legs need
  // higher hips.
  hips.SetLocalPosition({0, 0.42f, 0});
  Shapes::Box(w, &hips, "Shorts", {0.3f, 0.14f, 0.2f}, kShorts, {0, -0.02f, 0}, 0.06f);
  for (float s : {-1.0f, 1.0f}) {
    // The joint is an empty node at the top of the leg with the meshes hanging below it, so
    // turning it swings the leg from the hip. The arms work the same way.
    Node& leg = w.CreateNode(s < 0 ? "LegL" : "LegR", &hips);
    leg.SetLocalPosition({s * 0.08f, -0.06f, 0});
    Shapes::Part(w, &leg, "Leg", Mesh::Capsule(0.055f, 0.34f), Palette::kSkin, {0, -0.17f, 0});
    Shapes::Box(w, &leg, "Shoe", {0.12f, 0.08f, 0.2f}, Palette::kWhite, {0, -0.34f, 0.03f}, 0.03f);
  }
  // Under the hips, so the drop of sitting and the hop of a jump carry the upper body along,
  // though its layer never moves the hips.
  Node& torso = w.CreateNode("Torso", &hips);
  torso.SetLocalPosition({0, 0.04f, 0});
  Shapes::Part(w, &torso, "Shirt", Mesh::Capsule(0.17f, 0.42f), shirt, {0, 0.17f, 0}, Vec3(0),
               true);
  for (float s : {-1.0f, 1.0f}) {
    Node& arm = w.CreateNode(s < 0 ? "ArmL" : "ArmR", &torso);
    arm.SetLocalPosition({s * 0.2f, 0.3f, 0});
    Shapes::Part(w, &arm, "Sleeve", Mesh::Sphere(0.075f), shirt, Vec3(0));
    Shapes::Part(w, &arm, "Arm", Mesh::Capsule(0.045f, 0.3f), Palette::kSkin, {0, -0.14f, 0});
  }
  Node& head = w.CreateNode("Head", &torso);
  head.SetLocalPosition({0, 0.42f, 0});
  Shapes::Part(w, &head, "Face", Mesh::Sphere(0.19f), Palette::kSkin, {0, 0.1f, 0});
  // A little larger than the face but set up and back, so it covers the crown and leaves the
  // front, with eyes and smile, uncovered.
  Shapes::Part(w, &head, "Hair", Mesh::Sphere(0.2f), hair, {0, 0.15f, -0.04f});
  for (float s : {-1.0f, 1.0f}) {
    Shapes::Part(w, &head, "Eye", Mesh::Sphere(0.03f), Palette::kTextOutline,
                 {s * 0.07f, 0.12f, 0.17f});
    Shapes::Part(w, &head, "Tuft", Mesh::Sphere(0.07f), hair, {s * 0.15f, 0.24f, -0.02f});
  }
  Shapes::Part(w, &head, "Smile", Mesh::Box({0.1f, 0.025f, 0.02f}), Palette::kPlayRed,
               {0, 0.04f, 0.18f});

  // The tray, held in both hands; invisible until the kid takes it at the counter.
  Node& trayPoint = w.CreateNode("TabledotPoint", &root);
  // Hangs from the root and not from the torso, so the sway and bob of the animation do not shake
  // the tray.
  trayPoint.SetLocalPosition({0, 0.64f, 0.3f});
  Node& tray = w.CreateNode("Tabledot", &trayPoint);
  // Zero scale hides the board and what stands on it together, while the node stays active.
  tray.SetLocalScale(Vec3(0));
  Shapes::Box(w, &tray, "Board", {0.42f, 0.03f, 0.3f}, Palette::kCounter, {0, 0.015f, 0}, 0.01f);
  Shapes::Part(w, &tray, "Plate", Mesh::Cylinder(0.1f, 0.02f), Palette::kWhite, {-0.07f, 0.04f, 0});
  Shapes::Part(w, &tray, "Food", Mesh::Sphere(0.06f), Palette::kPadGreen, {-0.07f, 0.07f, 0});
  Shapes::Part(w, &tray, "Cup", Mesh::Cylinder(0.04f, 0.09f), Palette::kPlayRed,
               {0.12f, 0.075f, 0.04f});

  ::Kid& kid = root.AddComponent<::Kid>();
  kid.tabledotPoint = trayPoint.GetHandle();
  kid.tabledot = tray.GetHandle();
  return root;
}

}  // namespace content
