#include "platform/gl/GlyphSource.h"

#include <atomic>

namespace engine {

namespace {
// Atomic: warm-up threads build painters while the window is being made.
std::atomic<GlyphSource::Maker> installed{nullptr};
}  // namespace

void GlyphSource::Install(Maker maker) {
  installed.store(maker);
}

std::unique_ptr<GlyphSource> GlyphSource::Make() {
  const Maker maker = installed.load();
  return maker ? maker() : nullptr;
}

}  // namespace engine
