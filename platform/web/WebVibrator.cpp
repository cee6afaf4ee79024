/*
 * Asks the page's navigator whether it may vibrate and passes on pulses of a limited length.
 */
#include "platform/web/WebVibrator.h"

#include <emscripten.h>

#include <algorithm>

namespace engine {

namespace {

// clang-format off
EM_JS(int, web_can_vibrate, (), {
  if (typeof navigator.vibrate !== 'function') return 0;
  var a = navigator.userActivation;
  return a && !a.hasBeenActive ? 0 : 1;
});
// clang-format on

// clang-format off
EM_JS(void, web_vibrate, (int ms), {
  try {
    navigator.vibrate(ms);
  } catch (e) {
  }
});
// clang-format on

}  // namespace

bool WebVibrator::Supported() {
  return web_can_vibrate() != 0;
}

void WebVibrator::Vibrate(int64_t ms) {
  if (ms <= 0 || !Supported()) return;
  // The cap is applied in 64 bits before the cast, so a huge duration cannot wrap: 9000 becomes
  // 5000.
  web_vibrate(static_cast<int>(std::min(ms, kMaxMs)));
}

}  // namespace engine
