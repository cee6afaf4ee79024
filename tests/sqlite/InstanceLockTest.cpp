// The single-copy lock: one holder at a time across processes, released when
// the holder goes however it goes, and never a stale lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/sqlite/InstanceLock.h"

using engine::InstanceLock;
namespace fs = std::filesystem;

namespace {

// What another process gets when it asks for the lock now.
InstanceLock::Result FromAnotherProcess(const std::string& store) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    InstanceLock::Result r{};
    auto lock = InstanceLock::Acquire(store, &r);
    _exit(static_cast<int>(r));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return static_cast<InstanceLock::Result>(WEXITSTATUS(status));
}

TEST(InstanceLock, OneHolderAtATimeAndNothingStaleAfterAKill) {
  std::string pattern = (fs::temp_directory_path() / "nursery-lock-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const std::string store = (dir / "sub" / "store.db").string();  // folder made as needed

  EXPECT_EQ(FromAnotherProcess(store), InstanceLock::Result::kAcquired);  // nobody holds it
  {
    InstanceLock::Result r{};
    auto held = InstanceLock::Acquire(store, &r);
    ASSERT_EQ(r, InstanceLock::Result::kAcquired);
    EXPECT_EQ(FromAnotherProcess(store), InstanceLock::Result::kHeldElsewhere);
    std::string why;
    EXPECT_EQ(InstanceLock::Acquire(store, &r, &why), nullptr);  // a second holder here too
    EXPECT_EQ(r, InstanceLock::Result::kHeldElsewhere);
    EXPECT_FALSE(fs::exists(store)) << "the store itself is never touched";
  }
  EXPECT_EQ(FromAnotherProcess(store), InstanceLock::Result::kAcquired);

  // A holder killed outright leaves no lock behind.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    InstanceLock::Result r{};
    auto lock = InstanceLock::Acquire(store, &r);
    char c = r == InstanceLock::Result::kAcquired ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(FromAnotherProcess(store), InstanceLock::Result::kHeldElsewhere);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(FromAnotherProcess(store), InstanceLock::Result::kAcquired);

  InstanceLock::Result r{};
  EXPECT_EQ(InstanceLock::Acquire("", &r), nullptr);
  EXPECT_EQ(r, InstanceLock::Result::kUnavailable);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
