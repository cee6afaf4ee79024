#include "content/SuppliesBuilder.h"

#include <string>

#include "content/NurseryLayout.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "content/UiKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "player/Cookie.h"
#include "player/Milk.h"
#include "player/WasteBin.h"
#include "supplies/CookieMachine.h"
#include "supplies/MilkMachine.h"

namespace content {

using engine::Mesh;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using L = NurseryLayout;

namespace {
constexpr Vec4 kMilkWhite{0.99f, 0.99f, 1.0f, 1};
constexpr Vec4 kCookieDough{0.90f, 0.66f, 0.36f, 1};
constexpr Vec4 kChocolate{0.36f, 0.20f, 0.12f, 1};

// Carried items are drawn a little larger than the models' unit size so they
// read at phone size; shelf items are grown by the machines to 1.5 and 2.25
// times their model, which makes a shelf bottle as large as a carried one.
constexpr float kCarried = 1.2f;
constexpr float kShelfBottle = 0.8f;
constexpr float kShelfCookie = 0.42f;
constexpr float kShelfTop = 0.7f;
}  // namespace

Node& SuppliesBuilder::Bottle(World& w, Node* parent, float s) {
  // About 0.33 tall and 0.16 across at size 1, centred on its origin.
  Node& root = w.CreateNode("Bottle", parent);
  Shapes::Part(w, &root, "Body", Mesh::Cylinder(0.08f * s, 0.2f * s), kMilkWhite,
               {0, -0.04f * s, 0});
  Shapes::Part(w, &root, "Band", Mesh::Cylinder(0.084f * s, 0.07f * s), Palette::kMilkBlue,
               {0, -0.05f * s, 0});
  Shapes::Part(w, &root, "Shoulder", Mesh::Dome(0.08f * s), kMilkWhite, {0, 0.06f * s, 0});
  Shapes::Part(w, &root, "Neck", Mesh::Cylinder(0.042f * s, 0.07f * s), kMilkWhite,
               {0, 0.13f * s, 0});
  Shapes::Part(w, &root, "Cap", Mesh::Cylinder(0.052f * s, 0.045f * s), Palette::kMilkBlue,
               {0, 0.175f * s, 0});
  return root;
}

Node& SuppliesBuilder::CookieModel(World& w, Node* parent, float s) {
  // A disc 0.28 across and 0.055 thick at size 1, chips on both faces.
  Node& root = w.CreateNode("Cookie", parent);
  Shapes::Part(w, &root, "Dough", Mesh::Cylinder(0.14f * s, 0.055f * s), kCookieDough, Vec3(0));
  Shapes::Part(w, &root, "Rim", Mesh::TorusBand(0.125f * s, 0.022f * s, 150), kCookieDough,
               Vec3(0));
  const Vec2 chips[] = {
      {0.05f, 0.03f}, {-0.06f, 0.05f}, {0.0f, -0.07f}, {-0.04f, -0.02f}, {0.08f, -0.05f}};
  for (float face : {1.0f, -1.0f})
    for (Vec2 c : chips)
      Shapes::Part(w, &root, "Chip", Mesh::Dome(0.022f * s, face > 0), kChocolate,
                   {c.x * s, face * 0.026f * s, c.y * s});
  return root;
}

void SuppliesBuilder::RegisterTemplates(World& w) {
  engine::Resources& r = w.GetResources();
  r.RegisterTemplate("milk", [](World& w) -> Node& {
    Node& root = w.CreateNode("milk");
    root.SetTag("Milk");
    Bottle(w, &root, kCarried);
    root.AddComponent<Milk>();
    return root;
  });
  r.RegisterTemplate("cookie", [](World& w) -> Node& {
    Node& root = w.CreateNode("cookie");
    CookieModel(w, &root, kCarried);
    root.AddComponent<Cookie>();
    return root;
  });
  r.RegisterTemplate("fake-milk", [](World& w) -> Node& {
    Node& root = w.CreateNode("fake-milk");
    Bottle(w, &root, kShelfBottle);
    return root;
  });
  r.RegisterTemplate("fake-cookie", [](World& w) -> Node& {
    Node& root = w.CreateNode("fake-cookie");
    CookieModel(w, &root, kShelfCookie);
    return root;
  });
}

SuppliesRefs SuppliesBuilder::Build(World& w) {
  RegisterTemplates(w);
  Node& root = w.CreateNode("Supplies");
  SuppliesRefs refs;
  refs.milkMachine = &Machine<MilkMachine>(w, root, "MilkMachine", L::kMilkMachine, true);
  refs.cookieMachine = &Machine<CookieMachine>(w, root, "CookieMachine", L::kCookieMachine, false);
  refs.wasteBin = &Bin(w, root);
  return refs;
}

template <class M>
M& SuppliesBuilder::Machine(World& w, Node& parent, const char* name, const Vec3& at, bool milk) {
  const Vec4 body = milk ? Palette::kWhite : Palette::kOvenBrown;
  const Vec4 trim = milk ? Palette::kMilkBlue : Palette::kPadOrange;
  const Vec4 pad = milk ? Palette::kPadBlue : Palette::kPadOrange;
  Node& root = Shapes::Empty(w, &parent, name, at);

  // Child 0: the slot holder, 20 slots on the shelf in a 4 x 5 grid, the front
  // row first, so the front empties and refills first.
  Node& slots = Shapes::Empty(w, &root, "Slots", Vec3(0));
  M& machine = root.template AddComponent<M>();
  const SupplyMachine::Kind& kind = machine.GetKind();
  // A grown display item's bottom sits on the shelf.
  const float slotY = milk ? kShelfTop + 0.17f - kind.displayPosition.y : kShelfTop;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      Node& slot = Shapes::Empty(w, &slots, "Slot-" + std::to_string(r * 5 + c),
                                 {-0.9f + 0.45f * c, slotY, -0.86f + 0.24f * r});
      // The machine starts full.
      Node& item = milk ? Bottle(w, &slot, kShelfBottle) : CookieModel(w, &slot, kShelfCookie);
      item.SetName(kind.displayTemplate);
      item.SetLocalPosition(kind.displayPosition);
      item.SetLocalScale(Vec3(kind.grownScale));
    }

  Node& cabinet = Shapes::Box(w, &root, "Body", {2.6f, 2.2f, 1.2f}, body, {0, 1.1f, 0.6f}, 0.25f);
  cabinet.AddComponent<engine::BoxCollider>(Vec3(2.6f, 2.2f, 1.2f));
  // The lid stands a little proud of the cabinet's top: level with it the two
  // fought over the depth test and flickered as stripes.
  Shapes::Box(w, &cabinet, "Trim", {2.7f, 0.3f, 1.3f}, trim, {0, 0.96f, 0}, 0.12f);
  // Vent slats on the lid, wide enough to hold a pixel at phone size.
  for (float z : {-0.36f, -0.12f, 0.12f, 0.36f})
    Shapes::Box(w, &cabinet, "Slat", {2.1f, 0.02f, 0.1f}, body, {0, 1.115f, z}, 0);
  Shapes::Part(w, &cabinet, "Window", Mesh::RoundedBox({1.4f, 0.8f, 0.05f}, 0.15f), trim,
               {0, 0.2f, -0.61f});
  if (milk) {
    // A big bottle on top says what the dispenser gives.
    Node& sign = Bottle(w, &cabinet, 2.2f);
    sign.SetLocalPosition({0, 1.5f, 0});
  } else {
    Node& sign = CookieModel(w, &cabinet, 2.4f);
    sign.SetLocalPosition({0, 1.4f, -0.2f});
    sign.SetLocalEulerAngles({-60, 0, 0});
  }
  Node& shelf = Shapes::Box(w, &root, "Shelf", {2.4f, kShelfTop, 1.0f}, trim,
                            {0, kShelfTop / 2, -0.5f}, 0.1f);
  shelf.AddComponent<engine::BoxCollider>(Vec3(2.4f, kShelfTop, 1.0f));

  // The pad in front and the trigger volume over it, on the machine's node.
  const Vec3 padAt{0, 0, -2.0f};
  const Vec2 padSize{2.2f, 1.6f};
  Shapes::Pad(w, &root, "Pad", padSize, pad, padAt);
  Shapes::PadTrigger(root, padSize, padAt);

  // The progress bar over the machine, turned to the follow camera.
  engine::Canvas& canvas =
      engine::Canvas::CreateWorld(w, "ProgressCanvas", {260, 70}, 0.01f, &root);
  canvas.GetNode().SetLocalPosition({0, 3.3f, -0.2f});
  canvas.GetNode().SetLocalEulerAngles({45, 0, 0});
  Node& widget = UiKit::Stretch(canvas.GetNode(), "ProgressWidget").GetNode();
  UiKit::Picture(widget, "Back", {0.5f, 0.5f}, {20, 0}, {210, 44}, UiKit::Rounded(22),
                 Palette::kBarBack);
  engine::Image& fill =
      UiKit::Picture(widget, "Fill", {0.5f, 0.5f}, {20, 0}, {200, 34}, UiKit::Rounded(17), trim);
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  fill.fillAmount = 0;
  UiKit::Picture(widget, "Icon", {0.5f, 0.5f}, {-100, 0}, {66, 66},
                 milk ? UiKit::Icon(w, "icons/milk", "\U0001F37C")
                      : UiKit::Icon(w, "icons/cookie", "\U0001F36A"),
                 Palette::kWhite);
  machine.collectSlider = &fill;
  return machine;
}

WasteBin& SuppliesBuilder::Bin(World& w, Node& parent) {
  Node& root = Shapes::Empty(w, &parent, "WasteBin", L::kWasteBin);
  Node& can =
      Shapes::Part(w, &root, "Can", Mesh::Cylinder(0.55f, 1.1f), Palette::kBin, {0, 0.55f, 0.4f});
  can.AddComponent<engine::SphereCollider>().radius = 0.55f;
  Shapes::Part(w, &can, "Rim", Mesh::Torus(0.55f, 0.07f), Palette::kWhite, {0, 0.55f, 0});
  Shapes::Part(w, &can, "Opening", Mesh::Cylinder(0.47f, 0.02f), Palette::kTextOutline,
               {0, 0.545f, 0});
  Node& trash = Shapes::Empty(w, &root, "TrashPoint", {0, 1.15f, 0.4f});
  const Vec3 padAt{0, 0, -1.1f};
  const Vec2 padSize{1.8f, 1.4f};
  Shapes::Pad(w, &root, "Pad", padSize, Palette::kPadGrey, padAt);
  Shapes::PadTrigger(root, padSize, padAt);
  WasteBin& bin = root.AddComponent<WasteBin>();
  bin.trashPoint = trash.GetHandle();
  return bin;
}

}  // namespace content
