/*
 * Takes a non-blocking flock on a file next to the store and ties it to an object's lifetime.
 * Acquire opens the file, locks it, and only then builds the object that owns the descriptor; the
 * failure paths report a reason and return null.
 */
#include "platform/sqlite/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::string& storePath, Result* result,
                                                    std::string* error) {
  auto fail = [&](Result r, const std::string& why) {
    if (result) *result = r;
    if (error) *error = why;
    return nullptr;
  };
  if (storePath.empty()) return fail(Result::kUnavailable, "no folder for saved progress");
  const std::string path = storePath + ".lock";
  std::error_code ec;
  // A folder that could not be made shows up as a failed open below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Not inherited by programs the game might start.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fail(Result::kUnavailable, path + ": " + std::strerror(errno));
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may change errno.
    const int e = errno;
    close(fd);
    if (e == EWOULDBLOCK) return fail(Result::kHeldElsewhere, path + " is held by another copy");
    return fail(Result::kUnavailable, path + ": " + std::strerror(e));
  }
  if (result) *result = Result::kAcquired;
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd, path));
}

InstanceLock::~InstanceLock() {
  flock(fd_, LOCK_UN);
  close(fd_);
}

}  // namespace engine
