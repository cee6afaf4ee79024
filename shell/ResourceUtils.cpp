/*
 * Builds a path from folder and file and looks it up in the current World's store. The store is
 * fetched anew on each call and nothing is cached here, so a change of World is followed at the
 * next load. Templates come back as plain pointers, sprites and materials as shared ones.
 */
#include "shell/ResourceUtils.h"

#include "platform/core/World.h"

namespace VrellUtils::ResourceManagament {

namespace {
// Outside any World there is nothing to load from.
engine::Resources* Store() {
  engine::World* w = engine::World::Current();
  return w ? &w->GetResources() : nullptr;
}
}  // namespace

const engine::ObjectTemplate* ResourceUtils::LoadGameObject(const std::string& folder,
                                                            const std::string& file) {
  engine::Resources* r = Store();
  return r ? r->FindTemplate(PathOf(folder, file)) : nullptr;
}

const engine::ObjectTemplate* ResourceUtils::LoadLevel(const std::string& file, bool bonus,
                                                       const std::string& folder) {
  engine::Resources* r = Store();
  // Folder "levels" and file "7" give "levels/_bonus/7" for a bonus level and "levels/7"
  // otherwise.
  return r ? r->FindTemplate(LevelPathOf(file, bonus, folder)) : nullptr;
}

std::shared_ptr<engine::Sprite> ResourceUtils::LoadSprite(const std::string& folder,
                                                          const std::string& file) {
  engine::Resources* r = Store();
  return r ? r->Load<engine::Sprite>(PathOf(folder, file)) : nullptr;
}

engine::Material::Ptr ResourceUtils::LoadMaterial(const std::string& file,
                                                  const std::string& folder) {
  engine::Resources* r = Store();
  return r ? r->Load<engine::Material>(PathOf(folder, file)) : nullptr;
}

}  // namespace VrellUtils::ResourceManagament
