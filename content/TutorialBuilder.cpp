#include "content/TutorialBuilder.h"

#include "content/NannyClearance.h"
#include "content/NurseryLayout.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "content/UiKit.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/TutorialArrow.h"
#include "player/TutorialGuide.h"
#include "player/TutorialHandController.h"
#include "player/TutorialSample.h"
#include "shell/LevelManager.h"
#include "shell/TutorialPanel.h"
#include "shell/UIManager.h"

namespace content {

using engine::Node;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using L = NurseryLayout;
using namespace VrellTemplate;

namespace {
constexpr Vec2 kCentre{0.5f, 0.5f};

// A stop of the pointer: a marker of its own `offset` from a station's node
// (found by its path in the scene), or from the layout's place `at` when that
// station is not built (yet). Stations' nodes get no children from here:
// their children mean something to them.
Node& Stop(World& w, Node& markers, const char* path, const char* name, const Vec3& at,
           const Vec3& offset = Vec3(0)) {
  const std::string p = path;
  const size_t slash = p.find('/');
  Node* station = w.FindNode(p.substr(0, slash));
  if (station && slash != std::string::npos) station = station->Find(p.substr(slash + 1));
  Node& m = w.CreateNode(name, &markers);
  m.SetPosition((station ? station->Position() : at) + offset);
  return m;
}
}  // namespace

void TutorialBuilder::Build(World& w, UIManager& ui, LevelManager& level) {
  Node& canvas = ui.GetNode();
  ui.tutorialPanel = Screen(w, canvas);
  // After the screen: the sample takes its hand and line when it is created.
  Sample(w, canvas, level);
  SteeringHand(ui);
  Pointer(w);
}

TutorialPanel& TutorialBuilder::Screen(World& w, Node& canvas) {
  engine::RectTransform& r = UiKit::Stretch(canvas, "TutorialPanel");
  r.GetNode().AddComponent<engine::CanvasGroup>();
  TutorialPanel& p = r.GetNode().AddComponent<TutorialPanel>();
  Node& n = p.GetNode();
  // Below the character, clear of the wallet; the sample puts the line's
  // place here too. A long line breaks in two rather than shrinking. The box
  // spans nine tenths of the window, so the sample's 1.1 pulse stays inside
  // it and a landscape window keeps a long line whole. Its lines stand on
  // the box's bottom and grow upward, toward her feet: the bottom lies above
  // the line's place, clear of the joystick and of the upgrade panel's top.
  engine::Text& line = UiKit::Label(n, "Instruction", "", kCentre, {0, -250}, {960, 160}, 64);
  line.wrap = true;
  line.alignment = engine::TextAlignment::LowerCenter;
  const float bottomOverPlace = 74, height = 160;
  line.GetNode().GetComponent<engine::RectTransform>()->Set(
      {0.05f, 0.5f}, {0.95f, 0.5f}, {0.5f, -bottomOverPlace / height}, {0, -250}, {0, height});
  // Where she comes down the window into the line (at the front wall), it
  // rises above her.
  line.GetNode().AddComponent<NannyClearance>();
  // In a short window it keeps below her, narrower, clear of the stick's
  // column at the left and the upgrade panel at the right; a long line
  // breaks in two.
  UiKit::Frame(line.GetNode(), {0.5f, 0.5f}, {0, 0}, {780, 0});
  p.instruction = line;
  engine::Image& hand = UiKit::Picture(n, "Hand", kCentre, {0, -500}, {190, 190},
                                       UiKit::Icon(w, "icons/hand", "\U0001F446"), Palette::kWhite);
  hand.GetNode().SetLocalEulerAngles({0, 0, 30});
  // Its place is the joystick's rest, where the finger is to hold.
  UiKit::StickColumn(hand.GetNode());
  p.hand = hand;
  return p;
}

void TutorialBuilder::Sample(World& w, Node& canvas, LevelManager& level) {
  Node& n = w.CreateNode("TutorialSample", &canvas);
  TutorialSample& sample = n.AddComponent<TutorialSample>();
  // The first drag (or the start button) is the tap and hold it teaches.
  engine::Handle<TutorialSample> h = sample;
  level.startEvent.AddListener(sample, [h] {
    if (h) h->KillTutorial();
  });
  // It teaches what the joystick's own hints do, in the same place: while it
  // shows they stay out of sight instead of crowding it.
  engine::Joystick* stick = canvas.GetComponentInChildren<engine::Joystick>();
  if (TutorialSample::WillShow(w.GetStore()) && stick)
    for (const char* hint : {"HintHand", "HintText"})
      if (Node* n = stick->GetNode().FindChild(hint)) n->SetActive(false);
  // The panel's hand shows where to tap and hold; once the game runs it
  // would point at nothing.
  UIManager* ui = canvas.GetComponent<UIManager>();
  TutorialPanel* panel = ui ? ui->tutorialPanel.Get() : nullptr;
  if (!panel || !panel->hand) return;
  engine::Handle<engine::Node> hand = panel->hand->GetNode().GetHandle();
  level.startEvent.AddListener(*panel, [hand] {
    if (hand) hand->SetActive(false);
  });
}

void TutorialBuilder::SteeringHand(UIManager& ui) {
  engine::Joystick* stick = ui.GetNode().GetComponentInChildren<engine::Joystick>();
  Node* hand = stick ? stick->GetNode().FindChild("HintHand") : nullptr;
  if (hand) hand->AddComponent<TutorialHandController>();
}

void TutorialBuilder::Pointer(World& w) {
  Node& root = w.CreateNode("TutorialPointer");
  Node& markers = w.CreateNode("Stops", &root);
  Node& holder = w.CreateNode("Holder", &root);
  // The holder's Z axis points down, so the arrow's bob goes down and up.
  Node& pivot = w.CreateNode("Pivot", &holder);
  pivot.SetLocalEulerAngles({90, 0, 0});
  Node& arrow = w.CreateNode("Arrow", &pivot);
  arrow.AddComponent<TutorialArrow>();
  // Tip at the arrow's origin pointing down (+Z here), shaft above it.
  const engine::Vec4 colour = Palette::kButtonRed;
  Shapes::Part(w, &arrow, "Tip", engine::Mesh::Cone(0.42f, 0.6f), colour, {0, 0, -0.3f},
               {90, 0, 0});
  Shapes::Part(w, &arrow, "Shaft", engine::Mesh::Cylinder(0.17f, 0.7f), colour, {0, 0, -0.9f},
               {90, 0, 0});

  TutorialGuide& guide = root.AddComponent<TutorialGuide>();
  guide.arrow = holder;
  guide.shape = pivot;
  if (Node* site = w.FindNode("site-seats-b")) guide.sitePad = site->GetHandle();
  // Seen from above and behind, a pointer hanging in front of a pad points
  // onto the pad, not onto what stands behind it. The machines stand at the
  // edges of the first view: there it keeps to the pad's inner side.
  const Vec3 front{0, 0, -0.9f};
  guide.milkPad = Stop(w, markers, "MilkMachine/Pad", "MilkPad", L::kMilkMachine + Vec3(0, 0, -2),
                       {0.75f, 0, -0.7f});
  const Vec3 seat{L::kSeatX[2], 0, L::kFeedPadZ};
  guide.seatPad = Stop(w, markers, "Seat-2/Pad", "SeatPad", seat, front);
  guide.paymentArea = Stop(w, markers, "PaymentPoint", "PaymentArea", L::kPaymentPoint, front);
  guide.buildingSite = Stop(w, markers, "site-seats-b", "FirstSite", L::kSiteSeatsB, front);
}

}  // namespace content
