#include "content/NurseryBuilder.h"

#include <random>
#include <string>

#include "content/BandClearance.h"
#include "content/Billboard.h"
#include "content/NurseryLayout.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "content/UiKit.h"
#include "families/Mother.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace content {

using engine::Mesh;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using L = NurseryLayout;

namespace {
// Mothers' dresses and hair, one of each drawn per spawn.
constexpr std::array<Vec4, 6> kDresses{{{0.96f, 0.52f, 0.52f, 1},
                                        {0.72f, 0.56f, 0.92f, 1},
                                        {0.40f, 0.78f, 0.66f, 1},
                                        {0.98f, 0.74f, 0.30f, 1},
                                        {0.95f, 0.58f, 0.78f, 1},
                                        {0.42f, 0.66f, 0.95f, 1}}};
constexpr std::array<Vec4, 5> kHair{{{0.45f, 0.28f, 0.18f, 1},
                                     {0.16f, 0.13f, 0.12f, 1},
                                     {0.95f, 0.80f, 0.45f, 1},
                                     {0.72f, 0.32f, 0.16f, 1},
                                     {0.62f, 0.60f, 0.62f, 1}}};
constexpr Vec4 kBlanket{0.70f, 0.86f, 0.98f, 1};
constexpr Vec4 kBlanketTrim{1.0f, 0.92f, 0.95f, 1};
constexpr Vec4 kBubble{1, 1, 1, 0.92f};

// Looks are drawn from a source of their own so that a mother's colours never
// shift the game's seeded draws.
std::mt19937& LookRandom() {
  static std::mt19937 rng(20261223u);
  return rng;
}
}  // namespace

std::shared_ptr<const engine::AnimatorController> NurseryBuilder::MotherController() {
  static const std::shared_ptr<const engine::AnimatorController> shared = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    const float stride = 0.7f;  // seconds per walking cycle
    const float pi = 3.14159f;
    c->AddClip({"lower-idle", 2.4f, true}).Swing("Hips", Vec3(0), 0, {0, 0.012f, 0});
    c->AddClip({"lower-walk", stride, true})
        .Swing("LegL", {32, 0, 0}, 0)
        .Swing("LegR", {32, 0, 0}, pi)
        .Swing("Hips", {0, 5, 0}, 0, {0, 0.05f, 0});
    // Standing with the weight on one hip while she bends to the seat.
    c->AddClip({"lower-hold", 1.0f, true})
        .Key("Hips", 0, {0, 0, 4})
        .Key("Hips", 1, {0, 0, 4})
        .Key("LegL", 0, {-10, 0, 0})
        .Key("LegL", 1, {-10, 0, 0});
    c->AddClip({"upper-idle", 2.4f, true})
        .Swing("Torso", {2, 0, 0}, 0)
        .Swing("ArmL", {0, 0, 5}, 0)
        .Swing("ArmR", {0, 0, -5}, 0)
        .Swing("Head", {0, 8, 0}, 1.0f);
    c->AddClip({"upper-walk", stride, true})
        .Swing("ArmL", {35, 0, 0}, pi)
        .Swing("ArmR", {35, 0, 0}, 0)
        .Key("Torso", 0, {4, 0, 0})
        .Key("Torso", stride, {4, 0, 0});
    // Cradling the baby: both forearms across the chest, head bent to it.
    c->AddClip({"upper-hold", 1.0f, true})
        .Key("ArmL", 0, {-70, 0, 22})
        .Key("ArmR", 0, {-70, 0, -22})
        .Key("ArmL", 1, {-70, 0, 22})
        .Key("ArmR", 1, {-70, 0, -22})
        .Key("Head", 0, {14, 0, 0})
        .Key("Head", 1, {14, 0, 0});
    // The right arm high and swinging.
    c->AddClip({"wave", 0.6f, true})
        .Key("ArmR", 0, {0, 0, 150})
        .Key("ArmR", 0.3f, {0, 0, 120})
        .Key("ArmR", 0.6f, {0, 0, 150})
        .Swing("Head", {0, 0, 6}, 0);

    // A fresh mother walks in holding her baby: no trigger is sent for her first walk.
    engine::AnimatorLayer& lower = c->AddLayer("Lower", "LowerWalk", {"Hips", "LegL", "LegR"});
    lower.states = {
        {"LowerIdle", "lower-idle"}, {"LowerWalk", "lower-walk"}, {"LowerHold", "lower-hold"}};
    lower.transitions = {
        {"LowerIdle", "LowerIdle"}, {"LowerWalk", "LowerWalk"}, {"LowerHold", "LowerHold"}};
    engine::AnimatorLayer& upper =
        c->AddLayer("Upper", "UpperHold", {"Torso", "ArmL", "ArmR", "Head"});
    upper.states = {{"UpperIdle", "upper-idle"},
                    {"UpperWalk", "upper-walk"},
                    {"UpperHold", "upper-hold"},
                    {"Wave", "wave"}};
    upper.transitions = {{"UpperIdle", "UpperIdle"},
                         {"UpperWalk", "UpperWalk"},
                         {"UpperHold", "UpperHold"},
                         {"Wave", "Wave"}};
    return c;
  }();
  return shared;
}

// ---------------------------------------------------------------- seats

NurseryRefs NurseryBuilder::Build(World& w, Node& hall) {
  NurseryRefs refs;
  for (size_t i = 0; i < L::kSeatX.size(); ++i) {
    BabySeat& seat = Seat(w, hall, static_cast<int>(i), L::kSeatX[i]);
    refs.seats[i] = &seat.GetNode();
  }
  return refs;
}

BabySeat& NurseryBuilder::Seat(World& w, Node& hall, int index, float x) {
  // The seat's node is where the baby sits; the chair and the pad hang below it.
  Node& seat = Shapes::Empty(w, &hall, "Seat-" + std::to_string(index),
                             {x, kSitHeight, L::kSeatRowZ}, {0, 180, 0});
  const float floor = -kSitHeight;
  // The cradle chair: a rounded base, a back and two rockers.
  Node& chair = Shapes::Box(w, &seat, "Chair", {1.5f, 0.6f, 1.3f}, Palette::kCradle,
                            {0, floor + 0.45f, 0}, 0.25f);
  chair.AddComponent<engine::BoxCollider>(Vec3(1.5f, 0.9f, 1.3f));
  // The back behind the baby (the seat faces its local +Z).
  Shapes::Box(w, &chair, "Back", {1.5f, 0.9f, 0.25f}, Palette::kCradle, {0, 0.45f, -0.55f}, 0.12f);
  for (float s : {-1.0f, 1.0f})
    Shapes::Part(w, &chair, "Rocker", Mesh::Torus(0.55f, 0.07f), Palette::kWood,
                 {s * 0.65f, -0.3f, 0}, {0, 0, 90});
  Shapes::Box(w, &chair, "Cushion", {1.2f, 0.12f, 1.0f}, Palette::kRug, {0, 0.33f, 0.05f}, 0.06f);

  // The feeding pad in front (the seat's forward is world -Z) and its volume.
  const float padOffset = L::kSeatRowZ - L::kFeedPadZ;
  const Vec2 pad{2.2f, 1.6f};
  Shapes::Pad(w, &seat, "Pad", pad, Palette::kPadGreen, {0, floor, padOffset});
  Shapes::PadTrigger(seat, pad, {0, floor, padOffset});

  Node& release =
      Shapes::Empty(w, &seat, "BabyReleasePoint", {0, floor, L::kSeatRowZ - L::kReleasePointZ});
  Node& food = Shapes::Empty(w, &seat, "FoodPoint", {0, 0.3f, 0});

  // Need icons: child 0 milk, child 1 cookie, each a bubble with its count.
  engine::Canvas& canvas = engine::Canvas::CreateWorld(w, "BabyUI", {300, 150}, 0.0075f, &seat);
  // Just over the baby's head: higher, they went under the top of the
  // screen whenever the nanny stood a few steps in front of the row.
  canvas.GetNode().SetLocalPosition({0, 1.6f, 0});
  canvas.GetNode().AddComponent<Billboard>();
  // Seen from far in front of the row they would go under the top band.
  auto& clear = canvas.GetNode().AddComponent<BandClearance>();
  clear.halfHeight = 150 * 0.0075f / 2;
  clear.maxDrop = 2;
  clear.fadeOver = 0.5f;
  canvas.GetNode().AddComponent<engine::CanvasGroup>();
  struct Need {
    const char* name;
    const char* icon;
    const char* glyph;
    float x;
  };
  // Apart enough that the milk's count, poking out of its bubble's corner,
  // stays clear of the cookie's bubble.
  for (const Need& n : {Need{"MilkIcon", "icons/milk", "\xF0\x9F\x8D\xBC", -80},
                        Need{"CookieIcon", "icons/cookie", "\xF0\x9F\x8D\xAA", 80}}) {
    engine::Image& bubble = UiKit::Picture(canvas.GetNode(), n.name, {0.5f, 0.5f}, {n.x, 0},
                                           {136, 136}, UiKit::Rounded(40), kBubble);
    UiKit::Picture(bubble.GetNode(), "Icon", {0.5f, 0.5f}, {0, 8}, {100, 100},
                   UiKit::Icon(w, n.icon, n.glyph), Palette::kWhite);
    UiKit::Label(bubble.GetNode(), "Count", "", {1, 0}, {-14, 22}, {64, 56}, 52);
  }
  // Nothing sits in the seat yet.
  canvas.GetNode().SetActive(false);

  BabySeat& bs = seat.AddComponent<BabySeat>();
  bs.babyUI = canvas.GetNode().GetComponent<engine::RectTransform>();
  bs.babyReleasePoint = release.GetHandle();
  bs.foodPoint = food.GetHandle();
  bs.babyReleaseEulerAngles = {0, 180, 0};  // facing the camera, like the seat
  return bs;
}

// ---------------------------------------------------------------- templates

void NurseryBuilder::RegisterTemplates(World& w) {
  engine::Resources& r = w.GetResources();
  r.RegisterTemplate("mother", [](World& world) -> Node& { return Mother(world); });
  struct Face {
    const char* path;
    const char* glyph;
  };
  static constexpr Face kFaces[] = {
      {"emojis/happy-0", "\xF0\x9F\x98\x8A"},  // smiling eyes
      {"emojis/happy-1", "\xF0\x9F\x98\x84"},  // grinning
      {"emojis/happy-2", "\xF0\x9F\x98\x8D"},  // heart eyes
      {"emojis/happy-3", "\xF0\x9F\xA5\xB0"},  // hearts around
      {"emojis/angry-0", "\xF0\x9F\x98\xA0"},  // angry
      {"emojis/angry-1", "\xF0\x9F\x98\xA1"},  // pouting red
      {"emojis/angry-2", "\xF0\x9F\x98\xA4"},  // steam from the nose
      {"emojis/angry-3", "\xF0\x9F\xA4\xAC"},  // cursing
  };
  for (const Face& f : kFaces)
    r.RegisterTemplate(f.path,
                       [f](World& world) -> Node& { return Emoji(world, f.path, f.glyph); });
}

Node& NurseryBuilder::Emoji(World& w, const char* path, const char* glyph) {
  Node& root = w.CreateNode(path);
  engine::Canvas& canvas = engine::Canvas::CreateWorld(w, "Face", {100, 100}, 0.0055f, &root);
  canvas.GetNode().AddComponent<Billboard>();
  UiKit::Picture(canvas.GetNode(), "Glyph", {0.5f, 0.5f}, {0, 0}, {100, 100},
                 UiKit::Icon(w, std::string("icons/") + path, glyph), Palette::kWhite);
  return root;
}

Node& NurseryBuilder::Mother(World& w) {
  std::mt19937& rng = LookRandom();
  const Vec4 dress = kDresses[rng() % kDresses.size()];
  const Vec4 hair = kHair[rng() % kHair.size()];

  Node& root = w.CreateNode("Mother");
  // A kinematic body, moved by tweens, so that she meets the tagged volumes.
  root.AddComponent<engine::Rigidbody>(true);
  root.AddComponent<engine::CapsuleCollider>(0.35f, 1.8f, Vec3(0, 0.9f, 0));

  Node& model = w.CreateNode("Model", &root);
  model.AddComponent<engine::Animator>(MotherController());
  Node& hips = Shapes::Empty(w, &model, "Hips", {0, 0.85f, 0});
  // The skirt casts her shadow, as the nanny's does.
  Shapes::Part(w, &hips, "Skirt", Mesh::Cone(0.46f, 0.62f), dress, {0, -0.1f, 0}, Vec3(0), true);
  for (float s : {-1.0f, 1.0f}) {
    Node& leg = Shapes::Empty(w, &hips, s < 0 ? "LegL" : "LegR", {s * 0.14f, -0.2f, 0});
    Shapes::Part(w, &leg, "Leg", Mesh::Capsule(0.085f, 0.56f), Palette::kSkin, {0, -0.28f, 0});
    Shapes::Box(w, &leg, "Shoe", {0.18f, 0.12f, 0.3f}, Palette::kShoe, {0, -0.6f, 0.05f}, 0.05f);
  }
  Node& torso = Shapes::Empty(w, &hips, "Torso", {0, 0.05f, 0});
  Shapes::Part(w, &torso, "Body", Mesh::Capsule(0.29f, 0.85f), dress, {0, 0.35f, 0});
  Shapes::Box(w, &torso, "Belt", {0.6f, 0.08f, 0.6f}, Palette::kWhite, {0, 0.12f, 0}, 0.04f);
  for (float s : {-1.0f, 1.0f}) {
    Node& arm = Shapes::Empty(w, &torso, s < 0 ? "ArmL" : "ArmR", {s * 0.35f, 0.62f, 0});
    Shapes::Part(w, &arm, "Sleeve", Mesh::Sphere(0.12f), dress, {0, -0.02f, 0});
    Shapes::Part(w, &arm, "Arm", Mesh::Capsule(0.072f, 0.55f), Palette::kSkin, {0, -0.27f, 0});
  }
  Node& head = Shapes::Empty(w, &torso, "Head", {0, 0.9f, 0});
  Shapes::Part(w, &head, "Face", Mesh::Sphere(0.25f), Palette::kSkin, {0, 0.12f, 0});
  Shapes::Part(w, &head, "Hair", Mesh::Sphere(0.275f), hair, {0, 0.19f, -0.06f});
  // Long hair down her back.
  Shapes::Part(w, &head, "Tail", Mesh::Capsule(0.16f, 0.55f), hair, {0, -0.05f, -0.18f});
  for (float s : {-1.0f, 1.0f})
    Shapes::Part(w, &head, "Eye", Mesh::Sphere(0.035f), Palette::kTextOutline,
                 {s * 0.09f, 0.15f, 0.225f});
  Shapes::Part(w, &head, "Smile", Mesh::Box({0.12f, 0.025f, 0.02f}), Palette::kPlayRed,
               {0, 0.04f, 0.235f});

  // Her arms' cradle, in front of her waist.
  Node& babyPoint = Shapes::Empty(w, &root, "BabyPoint", {0, 0.7f, 0.38f});
  Node& baby = Baby(w, babyPoint);
  Node& kidPoint = Shapes::Empty(w, &root, "KidPoint", {0.75f, 0, 0.1f});
  Node& slots = Shapes::Empty(w, &root, "EmojiSlots", {0, 2.55f, 0});
  for (int i = 0; i < 3; ++i)
    Shapes::Empty(w, &slots, "Slot-" + std::to_string(i), {(i - 1) * 0.6f, 0, 0});

  ::Mother& m = root.AddComponent<::Mother>();
  m.baby = baby.GetComponent<::Baby>();
  m.babyPoint = babyPoint.GetHandle();
  m.kidPoint = kidPoint.GetHandle();
  m.emojiSlots = slots.GetHandle();
  return root;
}

Node& NurseryBuilder::Baby(World& w, Node& parent) {
  // Its origin is its bottom: that point sits on the seat or rides in her arms.
  Node& baby = w.CreateNode("Baby", &parent);
  // The bundle is drawn a size up so that it reads on a phone; the baby's own
  // scale stays 1 (its tweens grow it to that).
  Node& bundle = Shapes::Empty(w, &baby, "Bundle", Vec3(0));
  bundle.SetLocalScale(Vec3(1.25f));
  Shapes::Box(w, &bundle, "Blanket", {0.46f, 0.4f, 0.34f}, kBlanket, {0, 0.2f, 0}, 0.16f);
  Shapes::Box(w, &bundle, "Fold", {0.48f, 0.08f, 0.36f}, kBlanketTrim, {0, 0.36f, 0}, 0.04f);
  Node& face =
      Shapes::Part(w, &bundle, "BabyFace", Mesh::Sphere(0.15f), Palette::kSkin, {0, 0.52f, 0.02f});
  Shapes::Part(w, &face, "Hood", Mesh::Sphere(0.17f), kBlanket, {0, 0.03f, -0.05f});
  for (float s : {-1.0f, 1.0f})
    Shapes::Part(w, &face, "BabyEye", Mesh::Sphere(0.022f), Palette::kTextOutline,
                 {s * 0.055f, 0.02f, 0.14f});
  baby.AddComponent<::Baby>();
  return baby;
}

}  // namespace content
