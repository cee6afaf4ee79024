/*
 * Applies each change fed in to the state the game reads, then tells the listener, which therefore
 * finds the change already made if it reads the Input back. A key-down sets both bit sets and a
 * release clears only held_, so a key tapped within one frame still reads as a key-down.
 */
#include "platform/core/Input.h"

#include <utility>

#include "platform/core/InputListener.h"

namespace engine {

static_assert(static_cast<unsigned>(Key::Count) <= 64, "keys must fit the bit sets");

void Input::PressKey(Key k) {
  down_ |= uint64_t{1} << static_cast<unsigned>(k);
  held_ |= uint64_t{1} << static_cast<unsigned>(k);
  if (listener_) listener_->OnKey(k, true);
}

void Input::ReleaseKey(Key k) {
  if (!Bit(held_, k)) return;  // nothing changes (a focus loss lets go of every key)
  held_ &= ~(uint64_t{1} << static_cast<unsigned>(k));
  if (listener_) listener_->OnKey(k, false);
}

void Input::Pointer(PointerPhase phase, int id, Vec2 windowPos) {
  pointers_.push_back({phase, id, windowPos});
  if (listener_) listener_->OnPointer(pointers_.back());
}

void Input::SetStick(Vec2 v) {
  if (v == stick_) return;
  stick_ = v;
  if (listener_) listener_->OnStick(v);
}

void Input::SetWindowSize(Vec2 size) {
  if (size == windowSize_) return;  // the platforms set it every frame
  windowSize_ = size;
  if (listener_) listener_->OnWindowSize(size);
}

void Input::BeginFrame(float dt) {
  if (listener_) listener_->OnFrame(dt);
}

// Opposite arrows cancel out, and diagonals are not normalised: Right and Up give (1, 1).
Vec2 Input::ArrowDirection() const {
  Vec2 d{0};
  if (GetKey(Key::Right)) d.x += 1;
  if (GetKey(Key::Left)) d.x -= 1;
  if (GetKey(Key::Up)) d.y += 1;
  if (GetKey(Key::Down)) d.y -= 1;
  return d;
}

}  // namespace engine
