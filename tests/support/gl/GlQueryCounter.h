// GlQueryCounter: counts the GL calls that ask the driver something and so
// wait for it (state queries, errors, framebuffer checks, read-backs, finish),
// while it lives. It swaps libepoxy's entry points for counting ones, so a
// call cannot slip past it the way it could past a wrapper of our own; the
// entry points are put back when it dies. One at a time.
#pragma once

#include <map>
#include <string>

namespace nursery_test {

class GlQueryCounter {
 public:
  GlQueryCounter();
  ~GlQueryCounter();
  GlQueryCounter(const GlQueryCounter&) = delete;
  GlQueryCounter& operator=(const GlQueryCounter&) = delete;

  int Count() const;
  // Calls by function name since the last Reset, e.g. "glGetIntegerv 2".
  std::string Calls() const;
  void Reset();
};

}  // namespace nursery_test
