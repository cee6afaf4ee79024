// Palette: the nursery's colours, warm and pastel, in one place so every
// builder paints from the same box.
#pragma once

#include "platform/core/Math.h"

namespace content {

// Constants hold red, green, blue and alpha from 0 to 1. World parts reach them through
// Shapes::Paint, which keys materials by exact value, while UI pictures take them directly as a
// colour, so one edit here can recolour both scene and screen.
struct Palette {
  static constexpr engine::Vec4 kFloor{0.97f, 0.93f, 0.84f, 1};
  static constexpr engine::Vec4 kFloorTile{0.93f, 0.88f, 0.78f, 1};
  static constexpr engine::Vec4 kRug{0.98f, 0.80f, 0.84f, 1};
  static constexpr engine::Vec4 kWall{0.71f, 0.90f, 0.82f, 1};
  static constexpr engine::Vec4 kWallPeach{1.0f, 0.82f, 0.70f, 1};
  static constexpr engine::Vec4 kSkirting{1, 1, 1, 1};
  static constexpr engine::Vec4 kPavement{0.80f, 0.80f, 0.78f, 1};
  static constexpr engine::Vec4 kGrass{0.62f, 0.84f, 0.52f, 1};
  // Equal to kSkirting and kApron, so anything painted with the three through Shapes::Paint shares
  // one material until a value differs.
  static constexpr engine::Vec4 kWhite{1, 1, 1, 1};
  static constexpr engine::Vec4 kPadBlue{0.45f, 0.70f, 0.98f, 1};
  // Besides its pad, the cookie machine takes this for its trim, window, shelf and progress fill.
  static constexpr engine::Vec4 kPadOrange{1.0f, 0.66f, 0.30f, 1};
  static constexpr engine::Vec4 kPadGreen{0.50f, 0.85f, 0.55f, 1};
  static constexpr engine::Vec4 kPadPurple{0.70f, 0.55f, 0.95f, 1};
  static constexpr engine::Vec4 kPadGrey{0.70f, 0.72f, 0.75f, 1};
  static constexpr engine::Vec4 kPadYellow{1.0f, 0.88f, 0.35f, 1};
  // Shared by the milk bottles' band and cap and the milk machine's trim, so a change moves them
  // together.
  static constexpr engine::Vec4 kMilkBlue{0.35f, 0.58f, 0.92f, 1};
  static constexpr engine::Vec4 kOvenBrown{0.62f, 0.40f, 0.25f, 1};
  static constexpr engine::Vec4 kWood{0.82f, 0.62f, 0.42f, 1};
  static constexpr engine::Vec4 kCradle{1.0f, 0.90f, 0.60f, 1};
  static constexpr engine::Vec4 kCounter{0.55f, 0.75f, 0.90f, 1};
  static constexpr engine::Vec4 kBin{0.55f, 0.62f, 0.68f, 1};
  static constexpr engine::Vec4 kPlayRed{0.95f, 0.45f, 0.45f, 1};
  static constexpr engine::Vec4 kPlayTeal{0.35f, 0.80f, 0.78f, 1};
  static constexpr engine::Vec4 kSoftPlay{0.72f, 0.88f, 0.98f, 1};
  // The nanny.
  static constexpr engine::Vec4 kSkin{0.98f, 0.80f, 0.66f, 1};
  static constexpr engine::Vec4 kHair{0.45f, 0.28f, 0.18f, 1};
  static constexpr engine::Vec4 kDress{0.45f, 0.55f, 0.90f, 1};
  static constexpr engine::Vec4 kApron{1, 1, 1, 1};
  static constexpr engine::Vec4 kShoe{0.35f, 0.25f, 0.30f, 1};
  // The screen.
  static constexpr engine::Vec4 kTextOutline{0.15f, 0.12f, 0.20f, 1};
  static constexpr engine::Vec4 kButtonGreen{0.36f, 0.80f, 0.42f, 1};
  static constexpr engine::Vec4 kButtonOrange{1.0f, 0.62f, 0.25f, 1};
  static constexpr engine::Vec4 kButtonRed{0.95f, 0.40f, 0.40f, 1};
  static constexpr engine::Vec4 kPanelCream{1.0f, 0.97f, 0.90f, 1};
  // The one translucent entry: at alpha 0.55, ordinary blending leaves 45% of what lies behind
  // visible.
  static constexpr engine::Vec4 kShade{0.10f, 0.08f, 0.15f, 0.55f};
  // Backs the supply machines' progress bars, whose fill takes the machine's trim colour instead
  // of kBarFill.
  static constexpr engine::Vec4 kBarBack{0.85f, 0.82f, 0.78f, 1};
  static constexpr engine::Vec4 kBarFill{0.40f, 0.78f, 0.98f, 1};
};

}  // namespace content
