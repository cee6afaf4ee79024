// InstanceLock: an exclusive lock, held for the life of the program, on a
// lock file beside the saved store (`<store>.lock`), so that a second copy of
// the game on the same store can tell and step aside instead of silently
// overwriting the first one's progress. The system drops the lock when the
// process ends, however it ends (a kill -9 leaves no stale lock). The store
// file itself is never opened here.
#pragma once

#include <memory>
#include <string>

namespace engine {

class InstanceLock {
 public:
  enum class Result {
    kAcquired,
    kHeldElsewhere,  // another process holds it: that copy is running
    kUnavailable,    // no lock file can be made here (no folder, read-only)
  };

  // Null unless kAcquired; `error` says why not.
  static std::unique_ptr<InstanceLock> Acquire(const std::string& storePath, Result* result,
                                               std::string* error = nullptr);
  ~InstanceLock();  // releases the lock (the lock file stays)
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  const std::string& Path() const { return path_; }

 private:
  InstanceLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace engine
