#include "platform/web/WebStoreBackend.h"

#include <emscripten.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Every item under the prefix as a JSON list of [key, text] pairs (malloc'd,
// caller frees); null when storage is switched off.
// clang-format off
EM_JS(char*, web_store_read_all, (const char* prefix), {
  var p = UTF8ToString(prefix);
  var out = [];
  try {
    for (var i = 0; i < localStorage.length; i++) {
      var k = localStorage.key(i);
      if (k.indexOf(p) == 0) out.push([k.substring(p.length), localStorage.getItem(k)]);
    }
  } catch (e) {
    return 0;
  }
  var s = JSON.stringify(out);
  var n = lengthBytesUTF8(s) + 1;
  var buf = _malloc(n);
  stringToUTF8(s, buf, n);
  return buf;
});
// clang-format on

// clang-format off
EM_JS(int, web_store_set, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// clang-format off
EM_JS(int, web_store_remove, (const char* key), {
  try {
    localStorage.removeItem(UTF8ToString(key));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// Moves one item to another key, its text as it was.
// clang-format off
EM_JS(void, web_store_move, (const char* from, const char* to), {
  try {
    var f = UTF8ToString(from);
    var v = localStorage.getItem(f);
    if (v === null) return;
    localStorage.setItem(UTF8ToString(to), v);
    localStorage.removeItem(f);
  } catch (e) {
  }
});
// clang-format on

// Removes every item under `prefix`.
// clang-format off
EM_JS(void, web_store_remove_all, (const char* prefix), {
  var p = UTF8ToString(prefix);
  try {
    var keys = [];
    for (var i = 0; i < localStorage.length; i++) {
      var k = localStorage.key(i);
      if (k.indexOf(p) == 0) keys.push(k);
    }
    keys.forEach(function(k) { localStorage.removeItem(k); });
  } catch (e) {
  }
});
// clang-format on

// Only what this store writes reads back: an optional minus and decimal
// digits within 32 bits. Anything else (text, a fraction, an empty value, a
// number beyond 32 bits) was never written by the game.
bool ParseValue(const std::string& text, int32_t* out) {
  size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (at == text.size() || text.size() - at > 10) return false;
  long long v = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    v = v * 10 + (text[at] - '0');
  }
  if (text[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

std::map<std::string, int32_t> WebStoreBackend::LoadAll() {
  values_.clear();
  pending_.clear();
  setAside_.clear();
  char* raw = web_store_read_all(kPrefix);
  if (!raw) return values_;  // storage switched off: play on memory only
  const nlohmann::json items = nlohmann::json::parse(raw, nullptr, false);
  std::free(raw);
  if (!items.is_array()) return values_;
  const std::string stamp = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
  for (const nlohmann::json& item : items) {
    if (!item.is_array() || item.size() != 2 || !item[0].is_string() || !item[1].is_string())
      continue;
    const std::string key = item[0].get<std::string>();
    const std::string text = item[1].get<std::string>();
    int32_t v = 0;
    if (ParseValue(text, &v)) {
      values_[key] = v;
      continue;
    }
    // Kept for whoever looks into it; a tab that does not play leaves it be.
    if (closed_) continue;
    const std::string aside = kAsidePrefix + stamp + "/" + key;
    web_store_move((kPrefix + key).c_str(), aside.c_str());
    setAside_.insert(key);
    std::fprintf(stderr, "nursery: the saved \"%s\" could not be read; kept it as %s\n",
                 key.c_str(), aside.c_str());
  }
  return values_;
}

bool WebStoreBackend::Put(const std::string& key) {
  auto it = values_.find(key);
  const std::string item = kPrefix + key;
  const bool ok = it == values_.end()
                      ? web_store_remove(item.c_str()) != 0
                      : web_store_set(item.c_str(), std::to_string(it->second).c_str()) != 0;
  if (ok)
    pending_.erase(key);
  else
    pending_.insert(key);
  return ok;
}

bool WebStoreBackend::Write(const std::string& key, int32_t value) {
  values_[key] = value;
  return !closed_ && Put(key);
}

bool WebStoreBackend::Erase(const std::string& key) {
  values_.erase(key);
  return !closed_ && Put(key);
}

bool WebStoreBackend::EraseAll() {
  values_.clear();
  pending_.clear();
  if (closed_) return false;
  web_store_remove_all(kPrefix);
  return true;
}

bool WebStoreBackend::Save() {
  if (closed_) return false;
  const std::set<std::string> retry = pending_;
  bool ok = true;
  for (const std::string& key : retry) ok = Put(key) && ok;
  return ok;
}

}  // namespace engine
