// A small headless world with one screen canvas, and helpers to build UI
// elements and to press, drag and release the pointer one frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace engine::test {

// Records the pointer events a raycast target's node receives.
class PointerRecorder : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  std::vector<std::string> log;
  void OnPointerDown(const PointerData&) override { log.push_back("down"); }
  void OnPointerUp(const PointerData&) override { log.push_back("up"); }
};

class UiTestWorld : public ::testing::Test {
 protected:
  Engine world;
  HeadlessRunner runner{world};
  Canvas* canvas = nullptr;

  void SetUp() override {
    world.GetInput().SetWindowSize({540, 960});  // half the reference: 0.5 px per unit
    canvas = &Canvas::CreateScreen(world);
  }

  UiSystem& Ui() { return world.GetUi(); }
  Node& Root() { return canvas->GetNode(); }

  // A centred element with an image, `size` canvas units, at `pos` from the parent's centre.
  RectTransform& Box(Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
    RectTransform& rt = RectTransform::CreateChild(parent, name);
    rt.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    rt.GetNode().AddComponent<Image>();
    return rt;
  }
  Handle<Graphic> HitGraphic(Node& n) { return Handle<Graphic>(n.GetComponent<Graphic>()); }

  // Window pixels of a point of the screen canvas (centre origin, +y up).
  Vec2 Px(Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

  void Press(Vec2 canvasPoint, int id = 1) { Feed(PointerPhase::Down, canvasPoint, id); }
  void Drag(Vec2 canvasPoint, int id = 1) { Feed(PointerPhase::Move, canvasPoint, id); }
  void Release(Vec2 canvasPoint, int id = 1) { Feed(PointerPhase::Up, canvasPoint, id); }
  void Feed(PointerPhase phase, Vec2 canvasPoint, int id) {
    world.GetInput().Pointer(phase, id, Px(canvasPoint));
    runner.Frame();
  }
};

}  // namespace engine::test
