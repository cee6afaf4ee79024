// Trigger volumes: who is told what, when, and in which order.
#include <gtest/gtest.h>

#include "tests/platform/PhysicsTestKit.h"

namespace {

using engine::Vec3;
using physics_test::PhysicsScene;
using physics_test::Slide;
using physics_test::Steer;
using Log = std::vector<std::string>;

class PhysicsTrigger : public ::testing::Test, protected PhysicsScene {};

// Destroys whatever enters it, as a pickup or a bin does.
class Swallow : public engine::Component {
 public:
  void OnTriggerEnter(engine::Node& other) override { other.Destroy(); }
};

TEST_F(PhysicsTrigger, EnterAndLeaveInOrderWithTags) {
  Volume("A", {3, 0, 0}, {1, 2, 1}, "Machine");
  Volume("B", {6, 0, 0}, {1, 2, 1}, "Seat");
  engine::Node& player = Character("P", {0.05f, 0, 0});
  player.AddComponent<Steer>(Vec3(5, 0, 0));  // 0.1 per step

  // The capsule (radius 0.5) first shares volume with A's face at x = 2.5 at x = 2.05.
  ASSERT_TRUE(run.RunUntil([&] { return !log.empty(); }, 2));
  EXPECT_NEAR(player.Position().x, 2.05f, 1e-3f);
  EXPECT_EQ(log, (Log{"A enter Player", "P enter Machine"}));
  EXPECT_TRUE(world.GetPhysics().InContact(player, *world.FindNode("A")));

  run.RunFor(2);
  EXPECT_EQ(log, (Log{"A enter Player", "P enter Machine", "A exit Player", "P exit Machine",
                      "B enter Player", "P enter Seat", "B exit Player", "P exit Seat"}));
  EXPECT_EQ(world.GetPhysics().ContactCount(), 0u);
}

TEST_F(PhysicsTrigger, LeaveComesBeforeEnterWithinOneStep) {
  // Two volumes that abut at x = 3.5; a small body crosses the seam in one step.
  Volume("A", {3, 0, 0}, {1, 2, 1}, "Left");
  Volume("B", {4, 0, 0}, {1, 2, 1}, "Right");
  engine::Node& p = world.CreateNode("P");
  p.SetTag("Player");
  p.SetPosition({3.34f, 1, 0});
  p.AddComponent<engine::Rigidbody>();
  p.AddComponent<engine::SphereCollider>(0.01f);
  p.AddComponent<physics_test::TriggerLog>(log);
  p.AddComponent<Steer>(Vec3(5, 0, 0));
  run.RunUntil([&] { return log.size() >= 2; }, 1);
  EXPECT_EQ(TakeLog(), (Log{"A enter Player", "P enter Left"}));
  run.RunUntil([&] { return !log.empty(); }, 1);
  EXPECT_EQ(log, (Log{"A exit Player", "P exit Left", "B enter Player", "P enter Right"}));
}

TEST_F(PhysicsTrigger, BodyDestroyedInsideTellsTheVolumeOnly) {
  engine::Node& volume = Volume("A", {0, 0, 0}, {2, 2, 2}, "Machine");
  engine::Node& player = Character("P", {0, 0, 0});
  run.Frames(3);
  ASSERT_EQ(TakeLog(), (Log{"A enter Player", "P enter Machine"}));

  player.Destroy();
  run.Frame();
  EXPECT_EQ(TakeLog(), (Log{"A exit Player"}));
  EXPECT_EQ(world.GetPhysics().ContactCount(), 0u);
  EXPECT_EQ(world.GetPhysics().BodyCount(), 0u);

  // The volume goes on working for the next body.
  Character("Q", {0, 0, 0});
  run.Frames(3);
  EXPECT_EQ(TakeLog(), (Log{"A enter Player", "Q enter Machine"}));
  EXPECT_TRUE(world.GetPhysics().InContact(volume, *world.FindNode("Q")));
}

TEST_F(PhysicsTrigger, HandlerDestroyingTheOtherSideLeavesNoHalfPair) {
  engine::Node& bin = Volume("Bin", {2, 0, 0}, {1, 2, 1}, "Bin");
  bin.AddComponent<Swallow>();
  Character("P", {0, 0, 0}).AddComponent<Steer>(Vec3(5, 0, 0));
  run.RunFor(1);
  // The bin's handler ran first and destroyed the player, who is told nothing; the bin
  // gets its leave when the player goes.
  EXPECT_EQ(log, (Log{"Bin enter Player", "Bin exit Player"}));
  EXPECT_EQ(world.FindNode("P"), nullptr);
  EXPECT_EQ(world.GetPhysics().ContactCount(), 0u);
}

TEST_F(PhysicsTrigger, VolumeDeactivatedWithBodyInsideTellsTheBody) {
  engine::Node& volume = Volume("A", {0, 0, 0}, {2, 2, 2}, "Site");
  Character("P", {0, 0, 0});
  run.Frames(3);
  ASSERT_EQ(TakeLog(), (Log{"A enter Player", "P enter Site"}));

  volume.SetActive(false);
  EXPECT_EQ(TakeLog(), (Log{"P exit Site"}));  // at once, from the volume's disable step
  run.Frames(5);
  EXPECT_TRUE(log.empty());

  volume.SetActive(true);
  run.Frames(2);
  EXPECT_EQ(TakeLog(), (Log{"A enter Player", "P enter Site"}));
}

TEST_F(PhysicsTrigger, DisabledColliderLeavesLikeADeactivatedNode) {
  Volume("A", {0, 0, 0}, {2, 2, 2}, "Site");
  engine::Node& player = Character("P", {0, 0, 0});
  run.Frames(3);
  TakeLog();
  player.GetComponent<engine::CapsuleCollider>()->SetEnabled(false);
  EXPECT_EQ(TakeLog(), (Log{"A exit Player"}));
  player.GetComponent<engine::CapsuleCollider>()->SetEnabled(true);
  run.Frames(2);
  EXPECT_EQ(TakeLog(), (Log{"A enter Player", "P enter Site"}));
}

TEST_F(PhysicsTrigger, KinematicBodyMovedByPositionEntersVolume) {
  Volume("Checkout", {3, 0, 0}, {1, 2, 1}, "CheckoutPoint");
  engine::Node& mother = world.CreateNode("Mother");
  mother.SetTag("Mother");
  auto& rb = mother.AddComponent<engine::Rigidbody>(true);
  rb.velocity = Vec3(0, 0, 50);  // a kinematic body ignores it
  mother.AddComponent<engine::CapsuleCollider>(0.4f, 1.8f, Vec3(0, 0.9f, 0));
  mother.AddComponent<physics_test::TriggerLog>(log);
  mother.AddComponent<Slide>(Vec3(3, 0, 0));

  ASSERT_TRUE(run.RunUntil([&] { return !log.empty(); }, 3));
  EXPECT_EQ(log, (Log{"Checkout enter Mother", "Mother enter CheckoutPoint"}));
  // Entered within one step of crossing x = 2.1 (2.5 minus the radius).
  EXPECT_GT(mother.Position().x, 2.1f);
  EXPECT_LT(mother.Position().x, 2.1f + 3 * 0.04f);
  EXPECT_FLOAT_EQ(mother.Position().z, 0);
}

TEST_F(PhysicsTrigger, OnlyBodiesMeetVolumes) {
  // A trigger overlapping a wall and another trigger, no body among them: nothing happens.
  Volume("A", {0, 0, 0}, {2, 2, 2}, "Zone");
  Volume("B", {0.5f, 0, 0}, {2, 2, 2}, "Zone");
  Wall({0, 0, 0}, {1, 1, 1}).AddComponent<physics_test::TriggerLog>(log);
  // Two solid bodies overlapping each other meet nothing either.
  engine::Node& p = Character("P", {10, 0, 0});
  p.GetComponent<engine::CapsuleCollider>()->isTrigger = false;
  Character("Q", {10.2f, 0, 0});
  run.Frames(5);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.GetPhysics().ContactCount(), 0u);
}

TEST_F(PhysicsTrigger, TriggerOnABodyMeetsSolidBodiesAndVolumes) {
  // A body that is itself a trigger (a pickup area carried by a character) meets other bodies.
  engine::Node& carrier = Character("Carrier", {0, 0, 0}, 0.5f, "Carrier");
  carrier.GetComponent<engine::CapsuleCollider>()->isTrigger = true;
  Character("P", {0.6f, 0, 0});
  run.Frames(2);
  EXPECT_EQ(TakeLog(), (Log{"Carrier enter Player", "P enter Carrier"}));
}

TEST_F(PhysicsTrigger, ColliderBelowTheBodyReportsTheBodysNode) {
  Volume("A", {0, 0, 0}, {2, 2, 2}, "Machine");
  engine::Node& root = world.CreateNode("Root");
  root.SetTag("Player");
  root.SetPosition({5, 0, 0});
  root.AddComponent<engine::Rigidbody>();
  root.AddComponent<physics_test::TriggerLog>(log);
  engine::Node& body = world.CreateNode("Body", &root);
  body.SetTag("Child");
  // Two colliders on one node: one contact for the body, one for the node below it.
  body.AddComponent<engine::SphereCollider>(0.3f, Vec3(0, 0.5f, 0));
  body.AddComponent<engine::SphereCollider>(0.3f, Vec3(0, 1.2f, 0));
  body.AddComponent<physics_test::TriggerLog>(log);
  run.Frames(2);
  EXPECT_TRUE(log.empty());

  root.SetPosition({0, 0, 0});
  run.Frames(2);
  // The volume sees the body's node and its tag; both nodes of the body hear the volume.
  EXPECT_EQ(TakeLog(), (Log{"A enter Player", "Root enter Machine", "Body enter Machine"}));
  EXPECT_TRUE(world.GetPhysics().InContact(root, *world.FindNode("A")));
  EXPECT_TRUE(world.GetPhysics().InContact(body, *world.FindNode("A")));
  EXPECT_EQ(world.GetPhysics().ContactCount(), 2u);

  // One of the two colliders goes: the nodes stay in touch through the other.
  body.GetComponents<engine::SphereCollider>()[0]->SetEnabled(false);
  run.Frames(2);
  EXPECT_TRUE(log.empty());

  // Without a body the collider is static and the contacts end at the next step.
  root.GetComponent<engine::Rigidbody>()->Destroy();
  run.Frames(2);
  EXPECT_EQ(TakeLog(), (Log{"A exit Player", "Root exit Machine", "Body exit Machine"}));
  EXPECT_EQ(world.GetPhysics().ContactCount(), 0u);
}

// A character whose colliders sit on two nodes below its root, one behind the other.
struct Walker {
  engine::Node *root, *front, *back;
};

class PhysicsTriggerBody : public PhysicsTrigger {
 protected:
  engine::HeadlessRunner steps{world, engine::Time::kFixedDeltaTime};  // one physics step a frame

  // The back collider trails the front one by `gap` along x.
  Walker MakeWalker(Vec3 at, float gap, Vec3 velocity) {
    Walker w;
    w.root = &world.CreateNode("Root");
    w.root->SetTag("Player");
    w.root->SetPosition(at);
    w.root->AddComponent<engine::Rigidbody>();
    w.root->AddComponent<physics_test::TriggerLog>(log);
    w.root->AddComponent<Steer>(velocity);
    w.front = &world.CreateNode("Front", w.root);
    w.back = &world.CreateNode("Back", w.root);
    w.back->SetLocalPosition({-gap, 0, 0});
    for (engine::Node* n : {w.front, w.back}) {
      n->SetTag("Part");
      n->AddComponent<engine::SphereCollider>(0.2f, Vec3(0, 0.5f, 0));
      n->AddComponent<physics_test::TriggerLog>(log);
    }
    return w;
  }
};

TEST_F(PhysicsTriggerBody, SecondColliderArrivingAStepLaterTellsOnlyItsOwnNode) {
  Volume("A", {3, 0, 0}, {2, 2, 2}, "Machine");  // x in [2, 4]
  // 0.1 per step; the back collider trails by one step.
  Walker w = MakeWalker({1.65f, 0, 0}, 0.1f, Vec3(6, 0, 0));
  ASSERT_TRUE(steps.RunUntil([&] { return !log.empty(); }, 1));
  EXPECT_EQ(TakeLog(), (Log{"A enter Player", "Root enter Machine", "Front enter Machine"}));
  steps.Frame();
  EXPECT_EQ(TakeLog(), (Log{"Back enter Machine"}));
  steps.Frames(5);
  EXPECT_TRUE(log.empty());

  // Out the far side: the front leaves first; the body leaves with its last collider.
  ASSERT_TRUE(steps.RunUntil([&] { return !log.empty(); }, 1));
  EXPECT_EQ(TakeLog(), (Log{"Front exit Machine"}));
  steps.Frame();
  EXPECT_EQ(TakeLog(), (Log{"A exit Player", "Root exit Machine", "Back exit Machine"}));
  EXPECT_EQ(world.GetPhysics().ContactCount(), 0u);
  EXPECT_GT(w.root->Position().x, 4.0f);
}

TEST_F(PhysicsTriggerBody, SecondColliderOnTheBodysOwnNodeAddsNoEnter) {
  Volume("A", {3, 0, 0}, {2, 2, 2}, "Machine");  // x in [2, 4]
  engine::Node& root = world.CreateNode("Root");
  root.SetTag("Player");
  root.SetPosition({1.65f, 0, 0});
  root.AddComponent<engine::Rigidbody>();
  root.AddComponent<engine::SphereCollider>(0.2f, Vec3(0, 0.5f, 0));
  root.AddComponent<engine::SphereCollider>(0.2f, Vec3(-0.1f, 0.5f, 0));  // a step behind
  root.AddComponent<physics_test::TriggerLog>(log);
  root.AddComponent<Steer>(Vec3(5, 0, 0));
  ASSERT_TRUE(steps.RunUntil([&] { return !log.empty(); }, 1));
  EXPECT_EQ(TakeLog(), (Log{"A enter Player", "Root enter Machine"}));
  steps.Frame();  // the second collider comes in
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(steps.RunUntil([&] { return !log.empty(); }, 1));
  EXPECT_EQ(TakeLog(), (Log{"A exit Player", "Root exit Machine"}));  // with the last one out
  EXPECT_GT(root.Position().x, 4.2f);
}

TEST_F(PhysicsTriggerBody, ColliderGoingTellsItsBodyButNotItsOwnNode) {
  Volume("A", {0, 0, 0}, {2, 2, 2}, "Machine");
  Walker w = MakeWalker({0.3f, 0, 0}, 0.6f, Vec3(0));
  run.Frames(2);
  ASSERT_EQ(TakeLog(), (Log{"A enter Player", "Root enter Machine", "Front enter Machine",
                            "Back enter Machine"}));
  w.front->GetComponent<engine::SphereCollider>()->SetEnabled(false);
  EXPECT_TRUE(log.empty());  // the body is still inside through the back collider
  w.back->SetActive(false);
  EXPECT_EQ(TakeLog(), (Log{"A exit Player", "Root exit Machine"}));
  run.Frames(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTriggerBody, BodyDestroyedInsideIsNamedToTheVolume) {
  Volume("A", {0, 0, 0}, {2, 2, 2}, "Machine");
  Walker w = MakeWalker({0.3f, 0, 0}, 0.6f, Vec3(0));
  run.Frames(2);
  TakeLog();
  // The root reads as destroyed when its children's colliders end their contacts.
  w.root->Destroy();
  run.Frame();
  EXPECT_EQ(TakeLog(), (Log{"A exit Player"}));
  EXPECT_EQ(world.GetPhysics().ContactCount(), 0u);
}

TEST_F(PhysicsTrigger, VolumeFollowsItsParentsPoseAndScale) {
  engine::Node& site = world.CreateNode("Site");
  engine::Node& pad = Volume("Pad", {0, 0, 0}, {1, 1, 1}, "Pad");
  pad.SetParent(&site, false);
  Character("P", {3, 0, 0}, 0.25f);
  run.Frames(2);
  EXPECT_TRUE(log.empty());
  site.SetLocalScale({5, 1, 1});  // the pad now spans x in [-2.5, 2.5]; the player's edge is 2.75
  run.Frames(2);
  EXPECT_TRUE(log.empty());
  site.SetLocalScale({6, 1, 1});  // ... now [-3, 3]
  run.Frames(2);
  EXPECT_EQ(TakeLog(), (Log{"Pad enter Player", "P enter Pad"}));
  site.SetPosition({0, 0, 10});
  run.Frames(2);
  EXPECT_EQ(TakeLog(), (Log{"Pad exit Player", "P exit Pad"}));
}

TEST_F(PhysicsTrigger, ColliderFollowsTheBodyAboveItsParent) {
  // A bottle on a tray: a body change two levels up must reach the bottle's collider.
  Volume("Shelf", {10, 0, 0}, {2, 2, 2}, "Shelf");
  engine::Node& player = world.CreateNode("Player");
  player.AddComponent<engine::Rigidbody>(true);
  engine::Node& tray = world.CreateNode("Tray", &player);
  engine::Node& bottle = world.CreateNode("Bottle", &tray);
  bottle.SetTag("Bottle");
  bottle.SetLocalPosition({0, 1, 0});
  bottle.AddComponent<engine::SphereCollider>(0.3f, Vec3(0), true);
  bottle.AddComponent<physics_test::TriggerLog>(log);
  run.Frames(2);

  // Put down on a table inside the shelf: the bottle is static now, and static triggers never meet.
  engine::Node& table = world.CreateNode("Table");
  table.SetPosition({10, 0, 0});
  tray.SetParent(&table, false);
  run.Frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.GetPhysics().ContactCount(), 0u);

  // The table goes onto a cart: the bottle belongs to the cart's body and meets the shelf,
  // which sees the cart.
  engine::Node& cart = world.CreateNode("Cart");
  cart.SetTag("Cart");
  cart.SetPosition({10, 0, 0});
  cart.AddComponent<engine::Rigidbody>(true);
  cart.AddComponent<physics_test::TriggerLog>(log);
  table.SetParent(&cart, false);
  table.SetLocalPosition({0, 0, 0});
  run.Frames(2);
  EXPECT_EQ(TakeLog(), (Log{"Shelf enter Cart", "Cart enter Shelf", "Bottle enter Shelf"}));

  // Handed to a truck on the same spot: the shelf swaps bodies; the bottle never left it.
  engine::Node& truck = world.CreateNode("Truck");
  truck.SetTag("Truck");
  truck.SetPosition({10, 0, 0});
  truck.AddComponent<engine::Rigidbody>(true);
  truck.AddComponent<physics_test::TriggerLog>(log);
  table.SetParent(&truck, false);
  run.Frames(2);
  EXPECT_EQ(TakeLog(),
            (Log{"Shelf exit Cart", "Cart exit Shelf", "Shelf enter Truck", "Truck enter Shelf"}));
}

}  // namespace
