// BuildingSiteUI: marks the price label of a building site (no behaviour).
#pragma once

#include "platform/core/Component.h"

class BuildingSiteUI : public engine::Component {};
