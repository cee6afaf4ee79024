// Leak checking next to the GL driver. Mesa leaks a little when a context is
// torn down, and SDL unloads it afterwards, so LeakSanitizer reports those
// blocks at addresses in no module and no suppression can name them. Tests
// that open a window pin the libraries loaded by then (the driver among them)
// so the reports keep their module, and the suppressions in the .cpp name the
// driver's modules only, never ours or SDL's.
#pragma once

namespace engine {

void PinLoadedLibraries();

}  // namespace engine
