#include "platform/physics/Physics.h"

namespace engine {

void Physics::Step(float) { (void)world_; }

}  // namespace engine
