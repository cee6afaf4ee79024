// The PNG writer moved to platform/render/ (it needs no backend); this name
// stays for the code that includes it from here.
#pragma once

#include "platform/render/PngWriter.h"
