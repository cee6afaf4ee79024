// WebStoreBackend: the saved store in the browser's localStorage, one item per
// key ("nursery/<key>" -> decimal value). localStorage writes are synchronous
// and kept by the browser at once, so every Write is as durable as the page
// can make it. A store that cannot be read (a value that is not a number) is
// moved aside under "nursery-aside/<time>/..." and the game starts fresh.
#pragma once

#include <map>
#include <string>

#include "platform/core/StoreBackend.h"

namespace engine {

class WebStoreBackend : public StoreBackend {
 public:
  static constexpr const char* kPrefix = "nursery/";

  std::map<std::string, int32_t> LoadAll() override;
  bool Write(const std::string& key, int32_t value) override;
  bool Erase(const std::string& key) override;
  bool EraseAll() override;
  bool Save() override;  // rewrites every known value (after a browser quota error)

  // Whether the last LoadAll found an unreadable store and set it aside.
  bool MovedAside() const { return movedAside_; }

 private:
  std::map<std::string, int32_t> values_;
  bool movedAside_ = false;
};

}  // namespace engine
