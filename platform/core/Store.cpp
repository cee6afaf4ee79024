/*
 * Applies each change to the in-memory map first and then passes it to the backend if there is
 * one, so reads see the new value even when the backend fails to write it.
 */
#include "platform/core/Store.h"

#include <cstdio>

namespace engine {

Store::Store(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
  if (backend_) values_ = backend_->LoadAll();
}

int32_t Store::GetInt(const std::string& key, int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

int32_t Store::GetInt(const std::string& key, int32_t defaultValue, ValueRange range) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int32_t stored = it->second;
  if (range.Contains(stored)) return stored;
  // With a range of 1 to 5, a stored 7 is used as 5 and a stored 0 as 1.
  const int32_t used = range.Clamp(stored);
  // The key stays in the set even after SetInt or DeleteKey, so a later out-of-range value under
  // it is clamped silently.
  if (saidOutOfRange_.insert(key).second)
    std::fprintf(stderr,
                 "nursery: saved \"%s\" is %d, outside %d..%d; played as %d (the saved value "
                 "is kept)\n",
                 key.c_str(), stored, range.min, range.max, used);
  return used;
}

void Store::SetInt(const std::string& key, int32_t value) {
  values_[key] = value;
  // Counts calls, including those that store an unchanged value; deletions are not counted.
  ++writes_;
  if (backend_) backend_->Write(key, value);
}

void Store::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (backend_) backend_->Erase(key);
}

void Store::DeleteAll() {
  values_.clear();
  if (backend_) backend_->EraseAll();
}

void Store::Save() {
  ++saves_;
  if (backend_) backend_->Save();
}

}  // namespace engine
