// WebStoreBackend: the saved store in the browser's localStorage, one item per
// key ("nursery/<key>" -> decimal value). localStorage writes are synchronous
// and kept by the browser at once, so every Write is as durable as the page
// can make it. A value that cannot be read (not a decimal 32-bit integer)
// reads as absent: that item alone is moved to "nursery-aside/<time>/<key>",
// with one console line, and every readable key is kept.
//
// Only the tab that plays writes (the page hands the store from tab to tab):
// Close() is called when another tab takes over, and from then on nothing is
// written, not even by the flush when the page is left.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/core/StoreBackend.h"

namespace engine {

class WebStoreBackend : public StoreBackend {
 public:
  static constexpr const char* kPrefix = "nursery/";
  static constexpr const char* kAsidePrefix = "nursery-aside/";

  std::map<std::string, int32_t> LoadAll() override;
  bool Write(const std::string& key, int32_t value) override;
  bool Erase(const std::string& key) override;
  bool EraseAll() override;
  // Retries the writes the browser refused (a full quota); what went through
  // stays as it is, so only this tab's own changes are ever written.
  bool Save() override;

  // Another tab plays now: this one writes nothing ever again.
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }
  // The keys the last LoadAll set aside as unreadable.
  const std::set<std::string>& SetAside() const { return setAside_; }

 private:
  bool Put(const std::string& key);  // the value of `key` in memory, or its removal

  std::map<std::string, int32_t> values_;
  std::set<std::string> pending_;  // changes the browser has not taken yet
  std::set<std::string> setAside_;
  bool closed_ = false;
};

}  // namespace engine
