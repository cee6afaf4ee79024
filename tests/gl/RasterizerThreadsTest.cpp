// Software GL draws on a few threads, not one per core: the context the game
// and the benchmarks make starts no more llvmpipe threads than that, and a
// user's own setting is left alone.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/gl/GlRenderer.h"
#include "platform/sdl/OffscreenContext.h"
#include "platform/sdl/RasterizerThreads.h"
#include "tests/support/gl/DesktopDriverPins.h"

namespace nursery_test {
namespace {

TEST(RasterizerThreads, AFewOnAnyMachineAndTheUsersOwnKept) {
  struct Case {
    const char* user;
    unsigned cores;
    std::optional<int> threads;
  } cases[] = {
      {nullptr, 15, 4},         {nullptr, 64, 4},           {nullptr, 4, 4},
      {nullptr, 2, 2},          {nullptr, 1, std::nullopt},  // one core: llvmpipe's own way
      {"12", 15, std::nullopt}, {"", 15, std::nullopt},     {"0", 2, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::SoftwareRasterizerThreads(c.user, c.cores), c.threads)
        << (c.user ? c.user : "unset") << ", " << c.cores << " cores";
}

// Threads of this process whose name starts with `prefix`.
int ThreadsNamed(const std::string& prefix) {
  int n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

TEST(RasterizerThreads, TheOffscreenContextDrawsOnAFew) {
  const char* before = std::getenv("LP_NUM_THREADS");
  const std::string user = before ? before : "";
  const unsigned cores = std::thread::hardware_concurrency();
  const std::optional<int> expected = engine::SoftwareRasterizerThreads(nullptr, cores);
  if (before && (!expected || user != std::to_string(*expected)))
    GTEST_SKIP() << "LP_NUM_THREADS set to " << user << " by the user";
  engine::OffscreenContext context;
  if (!context.Ok()) GTEST_SKIP() << "no GL context: " << context.Error();
  engine::PinLoadedLibraries();
  if (engine::GlRenderer::RendererName().find("llvmpipe") == std::string::npos)
    GTEST_SKIP() << "not llvmpipe: " << engine::GlRenderer::RendererName();
  if (!expected) GTEST_SKIP() << "one core: llvmpipe draws on the caller's thread";
  // Each thread names itself once it runs: a drawing finished has had every
  // one of them at work; a loaded machine may still be slow to show the names.
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int named = ThreadsNamed("llvmpipe-");
  while (named != *expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    named = ThreadsNamed("llvmpipe-");
  }
  EXPECT_EQ(named, *expected) << cores << " cores";
}

}  // namespace
}  // namespace nursery_test
