/*
 * Stores and finds node-tree builders by path.
 */
#include "platform/core/Resources.h"

namespace engine {

void Resources::RegisterTemplate(const std::string& path, std::function<Node&(World&)> build) {
  templates_[path] = ObjectTemplate{path, std::move(build)};
}

const ObjectTemplate* Resources::FindTemplate(const std::string& path) const {
  auto it = templates_.find(path);
  // Map entries stay put, so this pointer survives later registrations, until Clear.
  return it == templates_.end() ? nullptr : &it->second;
}

}  // namespace engine
