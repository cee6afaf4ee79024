// The renderer's pick of a level of detail on real frames: by how far a
// level's outline strays in pixels, seen from the nearest point of the mesh.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/gl/GlEngineTest.h"

namespace engine {
namespace {

class LevelOfDetail : public nursery_test::GlEngineTest {
 protected:
  void SetUp() override {
    GlEngineTest::SetUp();
    if (Stopped()) return;
    Node& n = world_.CreateNode("Camera");
    n.SetPosition({0, 10, -10});
    n.SetEulerAngles({45, 0, 0});
    camera_ = &n.AddComponent<Camera>(50.0f);
  }
  Node& Add(Mesh::Ptr mesh, const Vec3& pos) {
    Node& n = world_.CreateNode("Part");
    n.SetPosition(pos);
    n.AddComponent<MeshRenderer>(std::move(mesh),
                                 Material::Make("Part", Vec4(0.8f, 0.5f, 0.3f, 1)));
    return n;
  }
  // Triangles drawn in a frame of `height` pixels (portrait, 9:16).
  int Triangles(int height) {
    auto rt = std::make_shared<RenderTexture>(height * 9 / 16, height);
    camera_->SetTargetTexture(rt);
    EXPECT_TRUE(camera_->Render());
    camera_->SetTargetTexture(nullptr);
    return renderer_->LastStats().triangles;
  }

  Camera* camera_ = nullptr;
};

// The same head gets fewer triangles the fewer pixels it covers, and the
// level drawn keeps its outline within a pixel at that size.
TEST_F(LevelOfDetail, FewerPixelsFewerTrianglesWithinAPixel) {
  Mesh::Ptr head = Mesh::Sphere(0.25f);
  Node& n = Add(head, {0, 0, 0});
  // From the eye to the nearest point of the sphere's box.
  const float nearest = glm::length(Vec3(0, 9.75f, 9.75f));
  int previous = 1 << 30;
  for (int height : {1920, 960, 480, 240, 120}) {
    const int drawn = Triangles(height);
    EXPECT_LE(drawn, previous) << height;
    previous = drawn;
    // A pixel at the sphere's nearest point, in its units.
    const float pixel = nearest * std::tan(glm::radians(25.0f)) / (height * 0.5f);
    EXPECT_EQ(drawn, head->LodWithin(pixel).TriangleCount()) << height;
    const Mesh* level = nullptr;
    for (int k = 0; k < head->LodCount(); ++k)
      if (head->Lod(k).TriangleCount() == drawn) level = &head->Lod(k);
    ASSERT_NE(level, nullptr) << height;
    if (level != head.get()) {
      EXPECT_LE(level->Error(), pixel * 1.01f) << height;
    }
  }
  EXPECT_EQ(Triangles(1920), head->TriangleCount());
  EXPECT_LT(Triangles(120), head->TriangleCount() / 8);
  n.SetActive(false);
}

// A long rounded floor reaching from under the camera to far behind the
// view's centre: its near edge decides, not its far-off middle.
TEST_F(LevelOfDetail, ALongFloorIsDrawnForItsNearestEdge) {
  Mesh::Ptr floor = Mesh::RoundedBox({4, 0.3f, 60}, 0.15f);
  Add(floor, {0, 0, 22});  // from z = -8 (just ahead of the camera) to z = 52
  const int drawn = Triangles(960);
  const auto pixelAt = [](float distance) {
    return distance * std::tan(glm::radians(25.0f)) / 480.0f;
  };
  EXPECT_EQ(drawn, floor->LodWithin(pixelAt(glm::length(Vec3(0, 9.85f, 2)))).TriangleCount());
  // Seen from its middle, 33 units off, it would have been coarser.
  EXPECT_LT(floor->LodWithin(pixelAt(glm::length(Vec3(0, 10, 32)))).TriangleCount(), drawn);
}

}  // namespace
}  // namespace engine
