/*
 * Uploads a mesh to GL the first time it is asked for and afterwards finds it again by id alone,
 * so later changes under the same id are not picked up. Get leaves the per-instance attributes
 * enabled but pointing at no buffer; BindInstances must aim them before each instanced draw, and
 * leaves the vertex array bound for it. The destructor frees the GL objects, so it needs the
 * context still current.
 */
#include "platform/gl/GlMeshCache.h"

#include <cstddef>
#include <vector>

namespace engine {

GlMeshCache::~GlMeshCache() {
  for (auto& [id, e] : entries_) {
    glDeleteVertexArrays(1, &e.vao);
    glDeleteBuffers(1, &e.vbo);
    glDeleteBuffers(1, &e.ibo);
  }
}

const GlMeshCache::Entry& GlMeshCache::Get(const Mesh& mesh) {
  auto it = entries_.find(mesh.Id());
  if (it != entries_.end()) return it->second;
  Entry e;
  glGenVertexArrays(1, &e.vao);
  glBindVertexArray(e.vao);
  glGenBuffers(1, &e.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, mesh.Vertices().size() * sizeof(MeshVertex), mesh.Vertices().data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  // Flat triangles first, then the curved ones, each in their own order; then all as they were.
  const std::vector<uint32_t>& in = mesh.Indices();
  const std::vector<MeshVertex>& v = mesh.Vertices();
  std::vector<uint32_t> indices;
  indices.reserve(in.size());
  // Flat, curved, flat gives indices of triangles 0, 2, 1, then 0, 1, 2: flatIndexCount 6,
  // indexCount and wholeFirst 9, 18 in the buffer.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t t = 0; t + 2 < in.size(); t += 3) {
      const Vec3 &a = v[in[t]].normal, &b = v[in[t + 1]].normal, &c = v[in[t + 2]].normal;
      if ((a == b && b == c) == (pass == 0)) indices.insert(indices.end(), &in[t], &in[t] + 3);
    }
    if (pass == 0) e.flatIndexCount = static_cast<GLsizei>(indices.size());
  }
  e.indexCount = e.wholeFirst = static_cast<GLsizei>(indices.size());
  // Copied before the mesh's own order is appended, so it holds each triangle once.
  e.indices = indices;
  e.vertices = v;
  indices.insert(indices.end(), in.begin(), in.begin() + e.indexCount);
  glGenBuffers(1, &e.ibo);
  // The vertex array records this binding, so it must still be bound here.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(),
               GL_STATIC_DRAW);
  for (GLuint i = 0; i < kInstanceAttribs; ++i) {
    glEnableVertexAttribArray(kInstanceAttrib + i);
    glVertexAttribDivisor(kInstanceAttrib + i, 1);
  }
  glBindVertexArray(0);
  // Map growth does not move entries, so references handed out earlier stay valid.
  return entries_.emplace(mesh.Id(), e).first->second;
}

void GlMeshCache::BindInstances(const Entry& entry, GLuint instanceBuffer, size_t first) {
  glBindVertexArray(entry.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  // An Instance is 80 bytes: with first = 10, base is 800 and the third attribute starts at 832.
  const size_t base = first * sizeof(Instance);
  for (GLuint i = 0; i < kInstanceAttribs; ++i)
    glVertexAttribPointer(kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
}

}  // namespace engine
