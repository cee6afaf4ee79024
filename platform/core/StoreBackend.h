// StoreBackend: where the saved store keeps its values. The desktop game uses
// a SQLite file; tests use the in-memory one. A backend never throws: a failed
// write is reported through its return value and the game goes on.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace engine {

class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  // Every stored key and value, read once when the store opens.
  virtual std::map<std::string, int32_t> LoadAll() = 0;
  // Durable at once where the backend can manage it.
  virtual bool Write(const std::string& key, int32_t value) = 0;
  virtual bool Erase(const std::string& key) = 0;
  virtual bool EraseAll() = 0;
  // The explicit save: flush everything written so far.
  virtual bool Save() = 0;
};

}  // namespace engine
