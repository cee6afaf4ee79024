#include "platform/gl/GlMeshCache.h"

#include <cstddef>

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
  glGenBuffers(1, &e.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices().size() * sizeof(uint32_t),
               mesh.Indices().data(), GL_STATIC_DRAW);
  for (GLuint i = 0; i < kInstanceAttribs; ++i) {
    glEnableVertexAttribArray(kInstanceAttrib + i);
    glVertexAttribDivisor(kInstanceAttrib + i, 1);
  }
  glBindVertexArray(0);
  e.indexCount = static_cast<GLsizei>(mesh.Indices().size());
  return entries_.emplace(mesh.Id(), e).first->second;
}

void GlMeshCache::BindInstances(const Entry& entry, GLuint instanceBuffer, size_t first) {
  glBindVertexArray(entry.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const size_t base = first * sizeof(Instance);
  for (GLuint i = 0; i < kInstanceAttribs; ++i)
    glVertexAttribPointer(kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
}

}  // namespace engine
