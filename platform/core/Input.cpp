/*
 * Keeps keys as bits in two sets, each bit placed by the key's enum value.
 */
#include "platform/core/Input.h"

#include <utility>

namespace engine {

static_assert(static_cast<unsigned>(Key::Count) <= 64, "keys must fit the bit sets");

void Input::PressKey(Key k) {
  down_ |= uint64_t{1} << static_cast<unsigned>(k);
  held_ |= uint64_t{1} << static_cast<unsigned>(k);
}

void Input::ReleaseKey(Key k) {
  // The down bit stays, so a key pressed and released within one frame still reads as a key-down.
  held_ &= ~(uint64_t{1} << static_cast<unsigned>(k));
}

Vec2 Input::ArrowDirection() const {
  Vec2 d{0};
  if (GetKey(Key::Right)) d.x += 1;
  if (GetKey(Key::Left)) d.x -= 1;
  if (GetKey(Key::Up)) d.y += 1;
  if (GetKey(Key::Down)) d.y -= 1;
  return d;
}

}  // namespace engine
