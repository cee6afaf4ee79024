// The headless fakes live together in platform/headless/; this name stays
// for the code that includes it from here.
#pragma once

#include "platform/headless/RecordingVibratorBackend.h"
