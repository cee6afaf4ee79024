// Input: what the backend (or a test) fed in for this frame: keys that went
// down, keys held, pointer events for the UI, the controller's left stick, and
// the running platform. The UI system consumes the pointer events in the input
// phase of the frame; key-downs are cleared at the end of every frame. A
// listener (the input recorder) hears every change fed in, and each frame's
// start with its frame time.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class Key : uint16_t {
  Unknown = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Space,
  Escape,
  Return,
  F11,
  F12,
  Left,
  Right,
  Up,
  Down,
  Count
};

enum class RuntimePlatform { Android, IPhone, Other };

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  PointerPhase phase;
  int pointerId;  // mouse is 0; fingers count from 1
  Vec2 position;  // window pixels, origin top left
};

class InputListener;

class Input {
 public:
  // --- fed by the backend or a test ---
  void PressKey(Key k);  // a key-down of this frame (held until released)
  void ReleaseKey(Key k);
  void Pointer(PointerPhase phase, int id, Vec2 windowPos);
  void SetStick(Vec2 v);
  void SetPlatform(RuntimePlatform p) { platform_ = p; }
  void SetWindowSize(Vec2 size);
  // Drawn pixels per window pixel of the layout being made: the renderer
  // sets it while it lays the screen out for a target of more pixels than
  // the window (a dense phone's), so sizes given in window pixels hold.
  void SetPixelRatio(float ratio) { pixelRatio_ = ratio > 0 ? ratio : 1; }
  // Not owned; null for none. One at a time.
  void SetListener(InputListener* l) { listener_ = l; }
  InputListener* Listener() const { return listener_; }

  // --- read by the game ---
  bool GetKeyDown(Key k) const { return Bit(down_, k); }
  bool GetKey(Key k) const { return Bit(held_, k); }
  Vec2 Stick() const { return stick_; }
  // Arrow keys as a direction: right +x, up +y; zero when none are held.
  Vec2 ArrowDirection() const;
  RuntimePlatform Platform() const { return platform_; }
  Vec2 WindowSize() const { return windowSize_; }
  float PixelRatio() const { return pixelRatio_; }

  // --- for the UI system and the World ---
  std::vector<PointerEvent> TakePointerEvents() { return std::exchange(pointers_, {}); }
  void BeginFrame(float dt);  // tells the listener
  void EndFrame() { down_ = 0; }

 private:
  static bool Bit(uint64_t set, Key k) { return (set >> static_cast<unsigned>(k)) & 1u; }
  uint64_t down_ = 0;
  uint64_t held_ = 0;
  std::vector<PointerEvent> pointers_;
  Vec2 stick_{0};
  Vec2 windowSize_{540, 960};
  float pixelRatio_ = 1;
  RuntimePlatform platform_ = RuntimePlatform::Other;
  InputListener* listener_ = nullptr;
};

}  // namespace engine
