// GlMeshCache: the GPU copy of each procedural mesh, uploaded on first use and
// keyed by the mesh's id. Each vertex array also carries the per-instance
// attributes (model matrix rows, colour, emission) read from a shared instance
// buffer, so every batch of one mesh is a single instanced draw. Flat
// triangles (one normal at all three corners) come first in the index buffer:
// the renderer lights them once a corner instead of once a pixel. The mesh's
// own order follows, for see-through draws, whose blend depends on it.
#pragma once

#include <epoxy/gl.h>

#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"

namespace engine {

class GlMeshCache {
 public:
  struct Entry {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLsizei flatIndexCount = 0;  // the first ones: triangles with one normal
    // Where the same triangles start again in the mesh's own order.
    GLsizei wholeFirst = 0;
    // The first indexCount indices and the vertices, kept for copies of the
    // mesh placed on the CPU (GlRenderer, where instancing costs a draw an
    // instance).
    std::vector<uint32_t> indices;
    std::vector<MeshVertex> vertices;
  };
  // Per-instance data as laid out in the instance buffer: every vertex
  // fetches it, so it is kept short.
  struct Instance {
    float rows[12];  // the model matrix's top three rows; the last is 0 0 0 1
    float color[4];
    float emission[4];
  };
  static constexpr GLuint kInstanceAttrib = 2;
  static constexpr GLuint kInstanceAttribs = 5;  // locations 2..6, a vec4 each

  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  const Entry& Get(const Mesh& mesh);
  // Points the instance attributes of `entry` at `first` in the bound instance buffer.
  static void BindInstances(const Entry& entry, GLuint instanceBuffer, size_t first);
  size_t Size() const { return entries_.size(); }

 private:
  std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace engine
