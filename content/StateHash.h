// StateHash: a fingerprint of the nursery after a run, the same on every
// build that plays the run the same: FNV-1a over every node's name, active
// flag and pose (positions to a tenth of a millimetre, so build types that
// round the last bit differently agree) in scene order, then over every
// trigger enter and leave the nanny heard since the hash began, with the
// frame it came in. The golden replay pins one; a recorded play carries the
// one its run ended with, and its replay must come to the same.
//
// Begin it once the scene's first frame has run; call Follow after every
// frame so that a restart's new nanny is heard too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace content {

class StateHash {
 public:
  explicit StateHash(engine::World& world);
  ~StateHash();
  StateHash(const StateHash&) = delete;
  StateHash& operator=(const StateHash&) = delete;

  // Starts hearing the nanny of the current scene if it is not heard yet.
  void Follow();
  // The hash of the state now.
  uint64_t Value() const;
  // What the nanny heard: "<frame> enter|leave <node name>", frames from 0.
  const std::vector<std::string>& Log() const;
  static std::string Text(uint64_t hash);  // "0x" and 16 hex digits

  struct Heard;  // shared with the listener on the nanny's node

 private:
  engine::World& world_;
  std::shared_ptr<Heard> heard_;
  engine::Handle<engine::Node> nanny_;
};

}  // namespace content
