// PinLoadedLibraries: keeps every shared library loaded by now in memory for
// the rest of the process. SDL unloads the GL driver and D-Bus when it shuts
// down, and LeakSanitizer then reports what they kept at addresses in no
// module, which no suppression can name; pinned, the reports keep their
// module. For leak checking only (asan builds and the GL test programs).
#pragma once

namespace engine {

void PinLoadedLibraries();

}  // namespace engine
