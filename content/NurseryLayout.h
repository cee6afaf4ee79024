// NurseryLayout: where everything of the play area stands, in world units
// (+X right, +Z away from the camera, +Y up). The hall, the stations and the
// reference points are placed from here so that later stations land where
// the hall left room for them.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace content {

struct NurseryLayout {
  // The hall: floor x -15..15, z -8..32; entrance gap of 4 in the back wall at x = 0.
  static constexpr float kMinX = -15, kMaxX = 15, kMinZ = -8, kMaxZ = 32;
  static constexpr float kEntranceWidth = 4;
  static constexpr float kWallHeight = 1.2f, kWallThickness = 0.5f;
  static constexpr float kFrontKerbHeight = 0.35f;  // what the front wall shows of its height

  static constexpr engine::Vec3 kPlayerStart{0, 0, 0};
  // The nanny's collider round her feet; the pads' trigger volumes are drawn
  // size less this all round, so a pad hears her when her feet cross its rim.
  static constexpr float kNannyRadius = 0.4f;
  static constexpr engine::Vec3 kMotherMainSpawn{0, 0, 42};
  static constexpr engine::Vec3 kMotherSpawn{0, 0, 30};

  static constexpr engine::Vec3 kMilkMachine{-4, 0, 4};
  static constexpr engine::Vec3 kCookieMachine{4, 0, 4};
  static constexpr engine::Vec3 kUpgradeBoard{-9, 0, 2};
  static constexpr engine::Vec3 kWasteBin{9, 0, 2};

  static constexpr float kSeatRowZ = 18;
  static constexpr std::array<float, 6> kSeatX{-7.5f, -4.5f, -1.5f, 1.5f, 4.5f, 7.5f};
  static constexpr float kFeedPadZ = 16.5f, kReleasePointZ = 19.5f;

  static constexpr engine::Vec3 kCheckoutCounter{-7, 0, 26};
  static constexpr engine::Vec3 kCheckOutPoint{-7, 0, 24.6f};
  static constexpr engine::Vec3 kPaymentPoint{-7, 0, 22.5f};
  static constexpr int kPaymentRows = 2, kPaymentColumns = 5;
  static constexpr float kPaymentSpacing = 0.6f;

  // Cafeteria x 8..14, z 22..30; its door (where mothers call their kids) on the left.
  static constexpr engine::Vec3 kCafeteria{11, 0, 26};
  static constexpr engine::Vec3 kCafeteriaPoint{7, 0, 26};
  static constexpr engine::Vec3 kCafeteriaCounter{8.6f, 0, 24};

  // Playgrounds: A right (x 8..14), B left (x -14..-8), both z 8..16.
  static constexpr engine::Vec3 kPlaygroundA{11, 0, 12};
  static constexpr engine::Vec3 kPlaygroundB{-11, 0, 12};

  // Building-site pads.
  static constexpr engine::Vec3 kSiteSeatsB{-6, 0, 15};
  static constexpr engine::Vec3 kSitePlaygroundA{9.5f, 0, 12};
  static constexpr engine::Vec3 kSiteSeatsC{6, 0, 15};
  static constexpr engine::Vec3 kSitePlaygroundB{-9.5f, 0, 12};
  static constexpr engine::Vec3 kUpgradePlaygroundA{7, 0, 9};
  static constexpr engine::Vec3 kUpgradePlaygroundB{-7, 0, 9};
};

}  // namespace content
