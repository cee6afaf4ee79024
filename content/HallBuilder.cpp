#include "content/HallBuilder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/NurseryLayout.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Canvas.h"

namespace content {

using engine::Mesh;
using engine::Node;
using engine::Vec3;
using engine::World;
using L = NurseryLayout;

namespace {
// A trigger volume on a point that its visitors recognise by the point's tag.
Node& TaggedPoint(World& w, Node& parent, const std::string& name, const std::string& tag,
                  const Vec3& at, const Vec3& size) {
  Node& n = w.CreateNode(name, &parent);
  n.SetLocalPosition(at);
  n.SetTag(tag);
  n.AddComponent<engine::BoxCollider>(size, Vec3(0, size.y * 0.5f, 0), true);
  return n;
}
// A floor tile's side: a little under its 2 x 2 square, the floor showing
// between tiles as grout.
constexpr float kTile = 1.96f;

// The hall's floor, a box of `size` whose top has a hole under each tile (a
// tile hides it from every side the camera sees). Under a tile the floor's
// pixels were shaded for nothing where the rasterizer shades before its
// depth test: a third of the screen in the hall. Every 2 x 2 square is cut
// at its corners only, so the squares meet edge to edge without cracks.
Mesh::Ptr FloorUnderTiles(const Vec3& size) {
  const float hx = size.x / 2, hy = size.y / 2, hz = size.z / 2;
  const int across = static_cast<int>(size.x / 2), along = static_cast<int>(size.z / 2);
  std::vector<engine::MeshVertex> vertices;
  std::vector<uint32_t> indices;
  const Vec3 up(0, 1, 0);
  // Counter-clockwise seen from above: x right, z towards the viewer's top.
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const auto first = static_cast<uint32_t>(vertices.size());
    for (const Vec3& p : {a, b, c, d}) vertices.push_back({p, up});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  };
  auto top = [&](float x0, float z0, float x1, float z1) {
    quad({x0, hy, z0}, {x0, hy, z1}, {x1, hy, z1}, {x1, hy, z0});
  };
  // The tiled squares' corners; beyond them (an odd metre at an edge) one strip.
  const float tiledX = -hx + 2.0f * static_cast<float>(across);
  const float tiledZ = -hz + 2.0f * static_cast<float>(along);
  const float g = (2 - kTile) / 2;
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < along; ++j) {
      const float x0 = -hx + 2.0f * static_cast<float>(i), z0 = -hz + 2.0f * static_cast<float>(j);
      const float x1 = x0 + 2, z1 = z0 + 2;
      if ((i + j) % 2 != 0) {
        top(x0, z0, x1, z1);
        continue;
      }
      // A frame round the hole: four trapezoids from the square's corners.
      const Vec3 o[4] = {{x0, hy, z0}, {x0, hy, z1}, {x1, hy, z1}, {x1, hy, z0}};
      const Vec3 n[4] = {
          {x0 + g, hy, z0 + g}, {x0 + g, hy, z1 - g}, {x1 - g, hy, z1 - g}, {x1 - g, hy, z0 + g}};
      for (int k = 0; k < 4; ++k) quad(o[k], o[(k + 1) % 4], n[(k + 1) % 4], n[k]);
    }
  if (tiledX < hx) top(tiledX, -hz, hx, hz);
  if (tiledZ < hz) top(-hx, tiledZ, tiledX, hz);
  // The box's other five faces as they are.
  const Mesh::Ptr box = Mesh::Box(size);
  const std::vector<engine::MeshVertex>& bv = box->Vertices();
  const std::vector<uint32_t>& bi = box->Indices();
  for (size_t t = 0; t + 2 < bi.size(); t += 3) {
    if (bv[bi[t]].normal.y > 0.5f) continue;
    for (int k = 0; k < 3; ++k) {
      indices.push_back(static_cast<uint32_t>(vertices.size()));
      vertices.push_back(bv[bi[t + k]]);
    }
  }
  return std::make_shared<const Mesh>(engine::MeshKind::Box, std::move(vertices),
                                      std::move(indices));
}
}  // namespace

HallRefs HallBuilder::Build(World& w) {
  HallRefs refs;
  Node& hall = w.CreateNode("Hall");
  FloorAndWalls(w, hall);
  Outside(w, hall, refs);
  Checkout(w, hall, refs);
  // Floating labels over the scene (money picked up) live on this canvas.
  engine::Canvas& wc = engine::Canvas::CreateWorld(w, "WorldCanvas", {3000, 4000}, 0.01f, &hall);
  // At a scale of 0.01 the canvas measures 30 by 40 units and, centred here, covers z from -8 to
  // 32. It is turned to lie flat, just above the rug, whose top is at 0.022.
  wc.GetNode().SetLocalPosition({0, 0.05f, 12});
  wc.GetNode().SetLocalEulerAngles({90, 0, 0});
  refs.worldCanvas = wc.GetNode().GetComponent<engine::RectTransform>();
  return refs;
}

void HallBuilder::FloorAndWalls(World& w, Node& hall) {
  const float width = L::kMaxX - L::kMinX, depth = L::kMaxZ - L::kMinZ;
  const Vec3 centre{(L::kMinX + L::kMaxX) / 2, 0, (L::kMinZ + L::kMaxZ) / 2};
  // Soft cream tiles: every other 2 x 2 square a shade darker, each over a
  // hole in the floor's top that it hides.
  Node& floor = Shapes::Part(w, &hall, "Floor", FloorUnderTiles({width, 0.2f, depth}),
                             Palette::kFloor, centre + Vec3(0, -0.1f, 0));
  Node& tiles = Shapes::Empty(w, &floor, "Tiles", {0, 0.1f, 0});
  for (int i = 0; i < static_cast<int>(width / 2); ++i)
    for (int j = 0; j < static_cast<int>(depth / 2); ++j)
      if ((i + j) % 2 == 0)
        Shapes::Part(w, &tiles, "Tile", Mesh::Box({kTile, 0.005f, kTile}), Palette::kFloorTile,
                     {L::kMinX + 1 + 2 * i - centre.x, 0.003f, L::kMinZ + 1 + 2 * j - centre.z});
  // The pastel rug under the seats.
  Shapes::Box(w, &hall, "Rug", {19, 0.02f, 6.5f}, Palette::kRug, {0, 0.012f, L::kSeatRowZ}, 0.3f);

  Node& walls = Shapes::Empty(w, &hall, "Walls", Vec3(0));
  const float h = L::kWallHeight, t = L::kWallThickness;
  // Each wall stops her at the full height; `drawn` is the height it shows.
  auto wall = [&](const std::string& name, const Vec3& size, const Vec3& at, const engine::Vec4& c,
                  float drawn) {
    Node& n = Shapes::Box(w, &walls, name, {size.x, drawn, size.z}, c, at + Vec3(0, drawn / 2, 0),
                          std::min(0.12f, drawn / 3));
    n.AddComponent<engine::BoxCollider>(size, Vec3(0, (size.y - drawn) / 2, 0));
    Shapes::Box(w, &n, "Skirting", {size.x + 0.04f, 0.18f, size.z + 0.04f}, Palette::kSkirting,
                {0, -drawn / 2 + 0.09f, 0}, 0.04f);
  };
  const float gap = L::kEntranceWidth / 2;
  const float backZ = L::kMaxZ + t / 2;
  const float segment = L::kMaxX - gap + t;
  wall("WallBackLeft", {segment, h, t}, {-(gap + segment / 2) + t / 2, 0, backZ}, Palette::kWall,
       h);
  wall("WallBackRight", {segment, h, t}, {gap + segment / 2 - t / 2, 0, backZ}, Palette::kWall, h);
  // The wall nearest the camera stands between the camera and her wherever
  // she walks along it: a low kerb there hides neither her feet nor her stack.
  wall("WallFront", {width + 2 * t, h, t}, {0, 0, L::kMinZ - t / 2}, Palette::kWallPeach,
       L::kFrontKerbHeight);
  wall("WallLeft", {t, h, depth}, {L::kMinX - t / 2, 0, centre.z}, Palette::kWallPeach, h);
  wall("WallRight", {t, h, depth}, {L::kMaxX + t / 2, 0, centre.z}, Palette::kWallPeach, h);
  // Door posts at the entrance.
  for (float s : {-1.0f, 1.0f})
    Shapes::Part(w, &walls, "DoorPost", Mesh::Cylinder(0.35f, h + 0.6f), Palette::kSkirting,
                 {s * (gap + 0.1f), (h + 0.6f) / 2, backZ});
  // The entrance is open for the families and closed to her: an unseen bar
  // across it. Mothers and kids move by tweens, so only her body meets it.
  Node& bar = Shapes::Empty(w, &walls, "EntranceBar", {0, h / 2, backZ});
  bar.AddComponent<engine::BoxCollider>(Vec3(L::kEntranceWidth, h, t));
}

void HallBuilder::Outside(World& w, Node& hall, HallRefs& refs) {
  // Surfaces step down going out: the hall floor at 0, the pavement at -0.09 and the grass at
  // -0.15. The differences keep overlapping ground from flickering.
  Shapes::Box(w, &hall, "Grass", {60, 0.1f, 30}, Palette::kGrass, {0, -0.2f, L::kMaxZ + 15}, 0);
  Shapes::Box(w, &hall, "Pavement", {5, 0.06f, 13}, Palette::kPavement,
              {0, -0.12f, L::kMaxZ + 6.5f}, 0.1f);
  Node& gate = Shapes::Empty(w, &hall, "Gate", L::kMotherMainSpawn + Vec3(0, 0, 1.5f));
  for (float s : {-1.0f, 1.0f})
    Shapes::Part(w, &gate, "GatePost", Mesh::Cylinder(0.25f, 2.2f), Palette::kWallPeach,
                 {s * 2.2f, 1.1f, 0});
  Shapes::Box(w, &gate, "GateTop", {4.9f, 0.35f, 0.35f}, Palette::kWall, {0, 2.3f, 0}, 0.1f);

  refs.motherMainSpawnPoint = TaggedPoint(w, hall, "MotherMainSpawnPoint", "MotherMainSpawnPoint",
                                          L::kMotherMainSpawn, {3, 2, 3})
                                  .GetHandle();
  refs.motherSpawnPoint =
      TaggedPoint(w, hall, "MotherSpawnPoint", "MotherSpawnPoint", L::kMotherSpawn, {3, 2, 2})
          .GetHandle();
}

void HallBuilder::Checkout(World& w, Node& hall, HallRefs& refs) {
  // The body is placed by its centre, so the parts on it count from 0.55 up: the top at local 0.6
  // ends 1.21 above the floor, and the till rests on it.
  Node& counter = Shapes::Box(w, &hall, "CheckoutCounter", {3, 1.1f, 1}, Palette::kCounter,
                              L::kCheckoutCounter + Vec3(0, 0.55f, 0), 0.15f);
  counter.AddComponent<engine::BoxCollider>(Vec3(3, 1.1f, 1));
  Shapes::Box(w, &counter, "Top", {3.2f, 0.12f, 1.2f}, Palette::kWhite, {0, 0.6f, 0}, 0.05f);
  Shapes::Box(w, &counter, "Till", {0.6f, 0.4f, 0.4f}, Palette::kPadYellow, {0.8f, 0.85f, 0},
              0.08f);
  // The node's name and its tag differ in one capital letter. Visitors go by the tag, so a lookup
  // has to use the right one of the two spellings.
  refs.checkOutPoint =
      TaggedPoint(w, hall, "CheckOutPoint", "CheckoutPoint", L::kCheckOutPoint, {2.5f, 2, 1.5f})
          .GetHandle();
}

}  // namespace content
