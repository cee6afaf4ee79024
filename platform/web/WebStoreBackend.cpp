/*
 * Keeps the saved values in a map and mirrors them to localStorage through small JavaScript
 * functions that catch the browser's exceptions. LoadAll refills the map from one
 * newline-separated string. Write and Erase change the map first and the browser second, so the
 * map holds the new state even when the browser refuses, and Save can then push the whole map
 * again.
 */
#include "platform/web/WebStoreBackend.h"

#include <emscripten.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Every item under the prefix as "key\nvalue\n" pairs (malloc'd, caller frees).
// clang-format off
EM_JS(char*, web_store_read_all, (const char* prefix), {
  var p = UTF8ToString(prefix);
  var out = "";
  try {
    for (var i = 0; i < localStorage.length; i++) {
      var k = localStorage.key(i);
      // Only keys that begin with the prefix count. Items set aside begin with "nursery-aside/",
      // not "nursery/", so they are not loaded again.
      if (k.indexOf(p) != 0) continue;
      out += k.substring(p.length) + "\n" + localStorage.getItem(k) + "\n";
    }
  } catch (e) {
    // Null means the storage could not be read; an empty store gives an allocated empty string
    // instead.
    return 0;
  }
  var n = lengthBytesUTF8(out) + 1;
  var buf = _malloc(n);
  stringToUTF8(out, buf, n);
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

// Moves every item under `prefix` to `aside` + the same key.
// clang-format off
EM_JS(void, web_store_move_all, (const char* prefix, const char* aside), {
  var p = UTF8ToString(prefix);
  var a = UTF8ToString(aside);
  try {
    // The keys are gathered first, because adding and removing items while walking by index would
    // shift the indexes and skip some.
    var keys = [];
    for (var i = 0; i < localStorage.length; i++) {
      var k = localStorage.key(i);
      if (k.indexOf(p) == 0) keys.push(k);
    }
    keys.forEach(function(k) {
      // Copying comes before removing, so when the copy throws the original is still there. An
      // empty `aside` means delete only, which is how EraseAll uses it.
      if (a) localStorage.setItem(a + k.substring(p.length), localStorage.getItem(k));
      localStorage.removeItem(k);
    });
  } catch (e) {
  }
});
// clang-format on

bool ParseValue(const std::string& text, int32_t* out) {
  // strtoll would turn empty text into 0 without an error.
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // Trailing text such as "12x" leaves *end nonzero, and 3000000000 parses but is above INT32_MAX;
  // both are refused.
  if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

std::map<std::string, int32_t> WebStoreBackend::LoadAll() {
  values_.clear();
  movedAside_ = false;
  char* raw = web_store_read_all(kPrefix);
  if (!raw) return values_;  // storage switched off: play on memory only
  const std::string all(raw);
  std::free(raw);
  bool bad = false;
  // With "money\n25\n" the key ends at 5 and the value at 8, so the next pair starts at 9.
  for (size_t at = 0; at < all.size();) {
    const size_t keyEnd = all.find('\n', at);
    const size_t valueEnd = keyEnd == std::string::npos ? keyEnd : all.find('\n', keyEnd + 1);
    if (valueEnd == std::string::npos) {
      bad = true;
      break;
    }
    int32_t v = 0;
    // A bad value does not stop the loop, but one is enough to discard the whole map below.
    if (!ParseValue(all.substr(keyEnd + 1, valueEnd - keyEnd - 1), &v)) bad = true;
    values_[all.substr(at, keyEnd - at)] = v;
    at = valueEnd + 1;
  }
  if (bad) {
    const std::string aside =
        "nursery-aside/" + std::to_string(static_cast<long long>(emscripten_get_now())) + "/";
    web_store_move_all(kPrefix, aside.c_str());
    std::fprintf(stderr, "nursery: the saved store could not be read; kept it as %s*\n",
                 aside.c_str());
    values_.clear();
    movedAside_ = true;
  }
  return values_;
}

bool WebStoreBackend::Write(const std::string& key, int32_t value) {
  values_[key] = value;
  return web_store_set((kPrefix + key).c_str(), std::to_string(value).c_str()) != 0;
}

bool WebStoreBackend::Erase(const std::string& key) {
  values_.erase(key);
  return web_store_remove((kPrefix + key).c_str()) != 0;
}

bool WebStoreBackend::EraseAll() {
  values_.clear();
  web_store_move_all(kPrefix, "");
  return true;
}

bool WebStoreBackend::Save() {
  bool ok = true;
  // The call stands before `&& ok`, so the remaining values are still tried after one has failed.
  for (const auto& [key, value] : values_)
    ok = web_store_set((kPrefix + key).c_str(), std::to_string(value).c_str()) != 0 && ok;
  return ok;
}

}  // namespace engine
