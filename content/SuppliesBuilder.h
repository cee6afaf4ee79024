// SuppliesBuilder: the milk dispenser and the cookie oven with their shelves
// of 20 display items, their pads and trigger volumes and their progress bars;
// the waste bin with its pad and trashPoint; and the four item templates
// ("milk", "cookie", "fake-milk", "fake-cookie") as procedural models that
// read as a bottle and a cookie at phone size.
#pragma once

#include "platform/core/Node.h"
#include "platform/core/World.h"

class MilkMachine;
class CookieMachine;
class WasteBin;

namespace content {

struct SuppliesRefs {
  MilkMachine* milkMachine = nullptr;
  CookieMachine* cookieMachine = nullptr;
  WasteBin* wasteBin = nullptr;
};

class SuppliesBuilder {
 public:
  // Registers the templates and builds the stations under a root of their own.
  static SuppliesRefs Build(engine::World& w);
  static void RegisterTemplates(engine::World& w);

  // The models alone, at `size` times the carried size (tests and pictures).
  static engine::Node& Bottle(engine::World& w, engine::Node* parent, float size);
  static engine::Node& CookieModel(engine::World& w, engine::Node* parent, float size);

 private:
  template <class M>
  static M& Machine(engine::World& w, engine::Node& root, const char* name, const engine::Vec3& at,
                    bool milk);
  static WasteBin& Bin(engine::World& w, engine::Node& root);
};

}  // namespace content
