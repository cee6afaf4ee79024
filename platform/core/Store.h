// Store: the saved store, 32-bit integers by string key. Reads come from
// memory (loaded once from the backend); every write goes to the backend at
// once. The store outlives scene loads; the World owns it. Without a backend
// the values live in memory only.
//
// Every integer the game reads back is read with its ValueRange: a stored
// value outside it is used clamped, the stored one is left as it is (a later
// write of the game replaces it), and one line on standard error names the key
// the first time this store hands it out clamped.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/core/StoreBackend.h"
#include "platform/core/ValueRange.h"

namespace engine {

class Store {
 public:
  explicit Store(std::unique_ptr<StoreBackend> backend);
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  // The stored value as play may use it: clamped into `range`; an absent key
  // gives `defaultValue` as it is. The one rule for both the desktop and the
  // web store.
  int32_t GetInt(const std::string& key, int32_t defaultValue, ValueRange range) const;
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
  mutable std::set<std::string> saidOutOfRange_;  // one line per key, not per read
  size_t writes_ = 0;
  size_t saves_ = 0;
};

}  // namespace engine
