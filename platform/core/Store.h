// Store: the saved store, 32-bit integers by string key. Reads come from
// memory (loaded once from the backend); every write goes to the backend at
// once. The store outlives scene loads; the World owns it. Without a backend
// the values live in memory only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/StoreBackend.h"

namespace engine {

class Store {
 public:
  explicit Store(std::unique_ptr<StoreBackend> backend);
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  void SetInt(const std::string& key, int32_t value);  // visible at once
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void DeleteAll();
  void Save();  // the explicit save
  size_t WriteCount() const { return writes_; }
  size_t SaveCount() const { return saves_; }
  const std::map<std::string, int32_t>& Values() const { return values_; }
  StoreBackend& Backend() { return *backend_; }  // only when made with one

 private:
  std::unique_ptr<StoreBackend> backend_;
  std::map<std::string, int32_t> values_;
  size_t writes_ = 0;
  size_t saves_ = 0;
};

}  // namespace engine
