#include "platform/sdl/RasterizerThreads.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine {

namespace {
// Measured on the busy nursery at phone size: 2 and 4 threads cost the same
// CPU, 8 a little more and every core a fifth more; 4 keep the frame near 6 ms.
constexpr unsigned kMostThreads = 4;
}  // namespace

std::optional<int> SoftwareRasterizerThreads(const char* userSetting, unsigned cores) {
  if (userSetting) return std::nullopt;  // even empty: the user's word
  if (cores <= 1) return std::nullopt;   // one core: llvmpipe draws on the caller's thread
  return static_cast<int>(std::min(cores, kMostThreads));
}

void LimitSoftwareRasterizerThreads() {
  const std::optional<int> threads =
      SoftwareRasterizerThreads(std::getenv("LP_NUM_THREADS"), std::thread::hardware_concurrency());
  if (threads) setenv("LP_NUM_THREADS", std::to_string(*threads).c_str(), 0);
}

}  // namespace engine
