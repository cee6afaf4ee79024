#include "platform/sdl/DesktopPaths.h"

#include <SDL.h>

namespace engine {

namespace {

constexpr const char* kOrg = "nursery";
constexpr const char* kApp = "nursery";
constexpr const char* kStoreFile = "store.db";

}  // namespace

std::string DesktopPaths::StorePath() {
  char* folder = SDL_GetPrefPath(kOrg, kApp);
  if (!folder) return {};
  std::string path = std::string(folder) + kStoreFile;
  SDL_free(folder);
  return path;
}

}  // namespace engine
