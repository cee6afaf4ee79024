// Component lookups by type remember each concrete type's cast: they must
// answer as dynamic_cast does for every pair of types, however the lookups
// of different types interleave.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"

using namespace engine;

namespace {

struct Listener {
  virtual ~Listener() = default;
  int heard = 0;
};
struct Plain : Component {};
struct Derived : Plain {};
// The second base sits at an offset inside the object.
struct Hearing : Component, Listener {};
struct DerivedHearing : Derived, Listener {};

TEST(CoreCast, LookupsAnswerAsDynamicCastForEveryPairOfTypes) {
  World world;
  Node& n = world.CreateNode("n");
  const std::vector<Component*> all = {&n.AddComponent<Plain>(), &n.AddComponent<Derived>(),
                                       &n.AddComponent<Hearing>(),
                                       &n.AddComponent<DerivedHearing>()};
  // Twice round, so the second pass answers from what the first remembered.
  for (int pass = 0; pass < 2; ++pass)
    for (Component* c : all) {
      EXPECT_EQ(ComponentCast<Plain>(c), dynamic_cast<Plain*>(c));
      EXPECT_EQ(ComponentCast<Derived>(c), dynamic_cast<Derived*>(c));
      EXPECT_EQ(ComponentCast<Listener>(c), dynamic_cast<Listener*>(c));
      EXPECT_EQ(ComponentCast<Hearing>(c), dynamic_cast<Hearing*>(c));
      EXPECT_EQ(ComponentCast<DerivedHearing>(c), dynamic_cast<DerivedHearing*>(c));
    }
  EXPECT_EQ(ComponentCast<Listener>(static_cast<Component*>(nullptr)), nullptr);
  // The node's lookups go the same way.
  EXPECT_EQ(n.GetComponents<Listener>().size(), 2u);
  EXPECT_EQ(n.GetComponents<Plain>().size(), 3u);
  EXPECT_EQ(n.GetComponent<Listener>(), dynamic_cast<Listener*>(all[2]));
}

}  // namespace
