// Resources: everything loaded by path. Object templates are node-tree
// builders registered by the content ("milk", "mother", ...) and spawned by
// World::Instantiate; sprites, audio clips, materials and other assets are
// shared objects of any type. A missing path gives nothing, never a crash.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace engine {

class Node;
class World;

// A node tree by path. The builder creates the root (unparented, at the
// template's own pose) and everything below it, and returns the root.
struct ObjectTemplate {
  std::string path;
  std::function<Node&(World&)> build;
};

class Resources {
 public:
  void RegisterTemplate(const std::string& path, std::function<Node&(World&)> build);
  const ObjectTemplate* FindTemplate(const std::string& path) const;

  template <class T>
  void Add(const std::string& path, std::shared_ptr<T> asset) {
    assets_[{std::type_index(typeid(T)), path}] = std::move(asset);
  }
  template <class T>
  std::shared_ptr<T> Load(const std::string& path) const {
    auto it = assets_.find({std::type_index(typeid(T)), path});
    return it == assets_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  void Clear() {
    templates_.clear();
    assets_.clear();
  }

 private:
  std::map<std::string, ObjectTemplate> templates_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
};

}  // namespace engine
