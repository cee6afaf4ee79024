// The test programs that link the desktop backend draw camera pictures
// headless: every Engine without a renderer of its own gets an off-screen one
// on first Camera::Render, where a GL context can be made.
#include "platform/sdl/OffscreenRenderBackend.h"
#include "tests/support/gl/DesktopDriverPins.h"

namespace {

const bool installed = [] {
  engine::OffscreenRenderBackend::Install(&engine::PinLoadedLibraries);
  return true;
}();

}  // namespace
