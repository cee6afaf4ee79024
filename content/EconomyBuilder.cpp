#include "content/EconomyBuilder.h"

#include <string>

#include "content/NurseryLayout.h"
#include "content/PadPrice.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "content/UiKit.h"
#include "economy/BanknoteBob.h"
#include "economy/BuildingSite.h"
#include "economy/BuildingSiteUI.h"
#include "economy/Money.h"
#include "economy/MoneyProduceUI.h"
#include "economy/PaymentDevKey.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text3D.h"

namespace content {

using engine::Mesh;
using engine::Node;
using engine::Vec3;
using engine::World;
using L = NurseryLayout;

namespace {
constexpr engine::Vec4 kNoteGreen{0.25f, 0.70f, 0.32f, 1};
constexpr engine::Vec4 kNotePale{0.62f, 0.90f, 0.58f, 1};
constexpr engine::Vec4 kNoteDark{0.12f, 0.45f, 0.22f, 1};
// The mat under the payment area, pale so the green banknotes stand out.
constexpr engine::Vec4 kPaymentMat{0.86f, 0.90f, 0.96f, 1};

// A yellow square with a dashed white rim, `size` across.
void SitePad(World& w, Node& site, float size) {
  Shapes::Box(w, &site, "Pad", {size, 0.05f, size}, Palette::kPadYellow, {0, 0.025f, 0}, 0.08f);
  const int dashes = 5;
  const float step = size / dashes, half = size / 2 - 0.06f;
  for (int side = 0; side < 4; ++side)
    for (int i = 0; i < dashes; ++i) {
      const float along = -size / 2 + step * (i + 0.5f);
      const bool alongX = side < 2;
      const float across = (side % 2 == 0 ? -1.0f : 1.0f) * half;
      const Vec3 at = alongX ? Vec3(along, 0.055f, across) : Vec3(across, 0.055f, along);
      const Vec3 dash = alongX ? Vec3(step * 0.55f, 0.02f, 0.1f) : Vec3(0.1f, 0.02f, step * 0.55f);
      Shapes::Part(w, &site, "Dash", Mesh::Box(dash), Palette::kWhite, at);
    }
}
// What a site unlocks, as a faint ghost floating over the back of its pad.
enum class Ghost { None, Seats, Playground };

void Silhouette(World& w, Node& site, Ghost ghost) {
  if (ghost == Ghost::None) return;
  const engine::Vec4 faint{1, 1, 1, 0.45f};
  Node& g = Shapes::Empty(w, &site, "Silhouette", {0, 0.9f, 0.55f});
  if (ghost == Ghost::Seats) {
    for (float s : {-1.0f, 1.0f}) {
      Shapes::Box(w, &g, "Chair", {0.55f, 0.22f, 0.45f}, faint, {s * 0.38f, 0, 0}, 0.08f);
      Shapes::Box(w, &g, "Back", {0.55f, 0.32f, 0.1f}, faint, {s * 0.38f, 0.2f, 0.2f}, 0.04f);
    }
    return;
  }
  Shapes::Box(w, &g, "Steps", {0.3f, 0.6f, 0.3f}, faint, {-0.35f, 0.1f, 0.1f}, 0.05f);
  Shapes::Part(w, &g, "Chute", Mesh::RoundedBox({0.3f, 0.05f, 0.8f}, 0.02f), faint,
               {0.05f, 0.05f, 0.1f}, {0, 90, -35});
  Shapes::Part(w, &g, "Ball", Mesh::Sphere(0.15f), faint, {0.45f, -0.1f, -0.1f});
}
}  // namespace

Node& EconomyBuilder::Banknote(World& w, Node* parent, const Vec3& at, float length) {
  const float k = length / 0.5f;
  Node& note =
      Shapes::Box(w, parent, "Banknote", Vec3(0.5f, 0.02f, 0.26f) * k, kNoteGreen, at, 0.01f * k);
  Shapes::Part(w, &note, "Face", Mesh::Box(Vec3(0.42f, 0.022f, 0.19f) * k), kNotePale, Vec3(0));
  Shapes::Part(w, &note, "Seal", Mesh::Cylinder(0.055f * k, 0.026f * k), kNoteDark, Vec3(0));
  return note;
}

void EconomyBuilder::RegisterTemplates(World& w) {
  w.GetResources().RegisterTemplate("money", [](World& world) -> Node& {
    Node& root = world.CreateNode("Money");
    root.SetLocalScale(Money::kFullScale);
    // The model is built at world size; this child undoes the root's own scale.
    Node& model = Shapes::Empty(world, &root, "Model", Vec3(0));
    model.SetLocalScale(Vec3(1) / Money::kFullScale);
    Banknote(world, &model, Vec3(0), 0.5f);
    // Bobs the model only: the root's pickup volume stays put.
    model.AddComponent<BanknoteBob>();
    // About a unit across when full size: walking over a row picks it up.
    root.AddComponent<engine::BoxCollider>(Vec3(1) / Money::kFullScale, Vec3(0), true);
    root.AddComponent<Money>();
    return root;
  });

  w.GetResources().RegisterTemplate(MoneyProduceUI::kTemplate, [](World& world) -> Node& {
    Node& root = world.CreateNode("MoneyProduceUI");
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {220, 80};
    // One canvas unit is a hundredth of a world unit, as on the world canvas.
    root.SetLocalScale(Vec3(0.01f));
    root.AddComponent<engine::CanvasGroup>();
    engine::Text& t = UiKit::Label(root, "Amount", "+1", {0.5f, 0.5f}, {30, 0}, {150, 80}, 56);
    t.color = Palette::kWhite;
    UiKit::Picture(root, "Icon", {0.5f, 0.5f}, {-60, 0}, {64, 64},
                   UiKit::Icon(world, "icons/money", "\U0001F4B5"), Palette::kWhite);
    root.AddComponent<MoneyProduceUI>();
    return root;
  });
}

EconomyRefs EconomyBuilder::Build(World& w, Node& hall, const SiteUnlocks& unlocks) {
  RegisterTemplates(w);
  EconomyRefs refs;
  refs.paymentPoint = PaymentArea(w, hall);

  Node* seatsB = SeatPair(w, hall, "SeatsB", unlocks.seatsB);
  Node* seatsC = SeatPair(w, hall, "SeatsC", unlocks.seatsC);
  refs.seatsB = Site(w, hall, "site-seats-b", L::kSiteSeatsB, 10, seatsB, false);
  refs.playgroundA =
      Site(w, hall, "site-playground-a", L::kSitePlaygroundA, 30, unlocks.playgroundA, false);
  refs.seatsC = Site(w, hall, "site-seats-c", L::kSiteSeatsC, 50, seatsC, false);
  refs.playgroundB =
      Site(w, hall, "site-playground-b", L::kSitePlaygroundB, 80, unlocks.playgroundB, false);
  // The playground raises these prices by its level and shows them when it comes alive.
  refs.upgradePlaygroundA =
      Site(w, hall, "upgrade-playground-a", L::kUpgradePlaygroundA, 10, unlocks.playgroundA, true);
  refs.upgradePlaygroundB =
      Site(w, hall, "upgrade-playground-b", L::kUpgradePlaygroundB, 10, unlocks.playgroundB, true);
  Silhouette(w, refs.seatsB->GetNode(), Ghost::Seats);
  Silhouette(w, refs.seatsC->GetNode(), Ghost::Seats);
  for (BuildingSite* s : {refs.playgroundA.Get(), refs.playgroundB.Get(),
                          refs.upgradePlaygroundA.Get(), refs.upgradePlaygroundB.Get()})
    Silhouette(w, s->GetNode(), Ghost::Playground);
  return refs;
}

engine::Handle<Node> EconomyBuilder::PaymentArea(World& w, Node& hall) {
  // Child 0: the landing spots in the order of filling (2 x 5, 0.6 apart, each
  // a lying banknote's pose, turned a little either way); child 1: the floor.
  Node& pay = Shapes::Empty(w, &hall, "PaymentPoint", L::kPaymentPoint);
  Node& spots = Shapes::Empty(w, &pay, "Spots", Vec3(0));
  for (int r = 0; r < L::kPaymentRows; ++r)
    for (int c = 0; c < L::kPaymentColumns; ++c)
      Shapes::Empty(w, &spots, "Spot-" + std::to_string(r * L::kPaymentColumns + c),
                    {(c - (L::kPaymentColumns - 1) / 2.0f) * L::kPaymentSpacing, 0.03f,
                     (r - (L::kPaymentRows - 1) / 2.0f) * L::kPaymentSpacing},
                    {0, (r * L::kPaymentColumns + c) % 2 == 0 ? 8.0f : -8.0f, 0});
  Shapes::Empty(w, &pay, "Floor", Vec3(0));
  pay.AddComponent<PaymentDevKey>();
  Shapes::Pad(w, &hall, "PaymentMat", {3.6f, 1.8f}, kPaymentMat,
              L::kPaymentPoint + Vec3(0, -0.015f, 0));
  return pay.GetHandle();
}

Node* EconomyBuilder::SeatPair(World& w, Node& hall, const char* name,
                               const std::vector<Node*>& seats) {
  if (seats.empty()) return nullptr;
  Vec3 centre(0);
  for (Node* s : seats) centre += s->Position();
  centre /= static_cast<float>(seats.size());
  // Grows from the pair's middle; the seats come alive with it.
  Node& pair = Shapes::Empty(w, &hall, name, centre);
  pair.SetActive(false);
  for (Node* s : seats) {
    s->SetParent(&pair, true);
    s->SetActive(true);
  }
  return &pair;
}

BuildingSite& EconomyBuilder::Site(World& w, Node& hall, const char* key, const Vec3& at, int price,
                                   Node* building, bool upgrade) {
  Node& node = Shapes::Empty(w, &hall, key, at);
  const float size = 2.2f;
  SitePad(w, node, size);
  Shapes::PadTrigger(node, {size, size}, Vec3(0));

  // The missing amount, large and flat on the pad, the banknote icon beside it.
  Node& label = Shapes::Empty(w, &node, "Price", {0.3f, 0.07f, 0}, {90, 0, 0});
  auto& text = label.AddComponent<engine::Text3D>();
  text.text = std::to_string(price);
  text.size = 0.9f;
  text.color = Palette::kWhite;
  text.outlineColor = Palette::kTextOutline;
  label.AddComponent<BuildingSiteUI>();
  Node& icon = Banknote(w, &node, {-0.62f, 0.08f, 0}, 0.75f);
  icon.SetLocalEulerAngles({0, 75, 0});

  BuildingSite& site = node.AddComponent<BuildingSite>();
  // Over her legs and the flying notes while she pays, with its icon.
  label.AddComponent<PadPrice>().site = site.Self<BuildingSite>();
  icon.AddComponent<PadPrice>().site = site.Self<BuildingSite>();
  site.isUpgradeSite = upgrade;
  site.key = key;
  site.building = building;
  site.requiredMoney = price;
  site.moneyText = text;
  // Upgrade sites show up with their playground.
  if (upgrade) node.SetActive(false);
  return site;
}

}  // namespace content
