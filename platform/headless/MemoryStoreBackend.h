// MemoryStoreBackend: the saved store kept in memory, for tests and the
// headless simulator. `Shared()` lets a test hand the same contents to the
// next World, as a restart of the application would find them.
#pragma once

#include <memory>

#include "platform/core/StoreBackend.h"

namespace engine {

class MemoryStoreBackend final : public StoreBackend {
 public:
  using Data = std::map<std::string, int32_t>;
  MemoryStoreBackend() : data_(std::make_shared<Data>()) {}
  explicit MemoryStoreBackend(std::shared_ptr<Data> data) : data_(std::move(data)) {}

  std::map<std::string, int32_t> LoadAll() override { return *data_; }
  bool Write(const std::string& key, int32_t value) override {
    (*data_)[key] = value;
    return true;
  }
  bool Erase(const std::string& key) override {
    data_->erase(key);
    return true;
  }
  bool EraseAll() override {
    data_->clear();
    return true;
  }
  bool Save() override {
    ++saves_;
    return true;
  }
  std::shared_ptr<Data> Shared() const { return data_; }
  int Saves() const { return saves_; }

 private:
  std::shared_ptr<Data> data_;
  int saves_ = 0;
};

}  // namespace engine
