// Leak checking next to the GL driver. Mesa leaks a little when a context is
// torn down, and SDL unloads it afterwards, so LeakSanitizer reports those
// blocks at addresses in no module and no suppression can name them. Tests
// that open a window pin the libraries loaded by then (the driver among them)
// so the reports keep their module; the function lives with the desktop
// backend, which pins the same way in the asan game.
#pragma once

#include "platform/sdl/DriverPins.h"
