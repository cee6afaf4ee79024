// ResourceUtils: loads object templates, level templates, sprites and
// materials from the current World's resource store by folder and file name.
// Each gives nothing (null) when the store has no such resource.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Resources.h"
#include "platform/render/Material.h"
#include "platform/ui/Sprite.h"

namespace VrellUtils::ResourceManagament {

class ResourceUtils {
 public:
  // folder + "/" + file.
  static const engine::ObjectTemplate* LoadGameObject(const std::string& folder,
                                                      const std::string& file);
  // folder + "/_bonus/" + file for a bonus level, else folder + "/" + file.
  static const engine::ObjectTemplate* LoadLevel(const std::string& file, bool bonus,
                                                 const std::string& folder);
  static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& folder,
                                                    const std::string& file);
  // File first, folder second (unlike the others); the path is built the same way.
  static engine::Material::Ptr LoadMaterial(const std::string& file, const std::string& folder);

  // The paths the loaders use.
  static std::string PathOf(const std::string& folder, const std::string& file) {
    return folder + "/" + file;
  }
  static std::string LevelPathOf(const std::string& file, bool bonus, const std::string& folder) {
    return folder + (bonus ? "/_bonus/" : "/") + file;
  }
};

}  // namespace VrellUtils::ResourceManagament
