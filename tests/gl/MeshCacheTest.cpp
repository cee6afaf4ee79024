// The uploaded index buffer: flat triangles (one normal at all three corners)
// first, for the program that lights them at the corners, then the curved
// ones, then every triangle again in the mesh's own order for see-through
// draws. No triangle lost or doubled on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/gl/GlMeshCache.h"
#include "platform/sdl/OffscreenContext.h"
#include "tests/support/gl/DesktopDriverPins.h"

namespace engine {
namespace {

using Triangle = std::array<uint32_t, 3>;

std::vector<Triangle> Triangles(const std::vector<uint32_t>& indices, size_t first, size_t count) {
  std::vector<Triangle> out;
  for (size_t i = first; i + 2 < first + count; i += 3)
    out.push_back({indices[i], indices[i + 1], indices[i + 2]});
  return out;
}

bool Flat(const Mesh& mesh, const Triangle& t) {
  const auto& v = mesh.Vertices();
  return v[t[0]].normal == v[t[1]].normal && v[t[1]].normal == v[t[2]].normal;
}

TEST(MeshCache, FlatTrianglesFirstThenCurvedThenTheMeshAsItWas) {
  OffscreenContext context;
  if (!context.Ok()) GTEST_SKIP() << "no GL context: " << context.Error();
  PinLoadedLibraries();
  struct Case {
    const char* name;
    Mesh::Ptr mesh;
    bool someFlat, someCurved;
  } cases[] = {
      {"box", Mesh::Box(), true, false},
      {"rounded box", Mesh::RoundedBox(Vec3(1), 0.2f), true, true},
      {"sphere", Mesh::Sphere(), false, true},
      {"cylinder", Mesh::Cylinder(), true, true},
  };
  GlMeshCache cache;
  for (const Case& c : cases) {
    const GlMeshCache::Entry& e = cache.Get(*c.mesh);
    const std::vector<uint32_t>& own = c.mesh->Indices();
    ASSERT_EQ(e.indexCount, static_cast<GLsizei>(own.size())) << c.name;
    std::vector<uint32_t> uploaded(static_cast<size_t>(e.wholeFirst + e.indexCount));
    glBindVertexArray(e.vao);  // the element buffer is the vertex array's
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, uploaded.size() * sizeof(uint32_t),
                       uploaded.data());
    glBindVertexArray(0);
    const auto flat = Triangles(uploaded, 0, e.flatIndexCount);
    const auto curved = Triangles(uploaded, e.flatIndexCount, e.indexCount - e.flatIndexCount);
    EXPECT_EQ(!flat.empty(), c.someFlat) << c.name;
    EXPECT_EQ(!curved.empty(), c.someCurved) << c.name;
    for (const Triangle& t : flat) EXPECT_TRUE(Flat(*c.mesh, t)) << c.name;
    for (const Triangle& t : curved) EXPECT_FALSE(Flat(*c.mesh, t)) << c.name;
    // The same triangles, each once and wound as they were.
    auto split = flat;
    split.insert(split.end(), curved.begin(), curved.end());
    auto mine = Triangles(own, 0, own.size());
    std::sort(split.begin(), split.end());
    std::sort(mine.begin(), mine.end());
    EXPECT_EQ(split, mine) << c.name;
    EXPECT_EQ(Triangles(uploaded, e.wholeFirst, e.indexCount), Triangles(own, 0, own.size()))
        << c.name;
  }
}

}  // namespace
}  // namespace engine
