/*
 * Keeps the maker of off-screen backends in a function-local static, built on first use, so one
 * can be installed even during static initialisation.
 */
#include "platform/render/RenderBackend.h"

#include <utility>

namespace engine {

namespace {
RenderBackend::OffscreenMaker& Maker() {
  static RenderBackend::OffscreenMaker maker;
  return maker;
}
}  // namespace

void RenderBackend::SetOffscreenMaker(OffscreenMaker maker) {
  Maker() = std::move(maker);
}

bool RenderBackend::HasOffscreenMaker() {
  return static_cast<bool>(Maker());
}

std::unique_ptr<RenderBackend> RenderBackend::MakeOffscreen() {
  return Maker() ? Maker()() : nullptr;
}

}  // namespace engine
