// EndGameEvent: the level manager's end-of-level event; its one argument is
// the success flag (true for success, false for failure).
#pragma once

#include "platform/core/Event.h"

namespace VrellTemplate {

class EndGameEvent : public engine::Event<bool> {};

}  // namespace VrellTemplate
