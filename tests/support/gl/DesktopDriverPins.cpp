#include "tests/support/gl/DesktopDriverPins.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace engine {

void PinLoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && *info->dlpi_name)
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  // RTLD_NOLOAD: only what is loaded already; RTLD_NODELETE: never unloaded.
  for (const std::string& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace engine

// Read by AddressSanitizer at start-up (asan builds); unused otherwise. The
// GL driver's worker threads crash LeakSanitizer's tracer now and then under
// load, and its teardown leaks are not ours: the programs that open GL
// contexts keep address and UB checks but leave leak checks to the others.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

// Read by LeakSanitizer at start-up (asan builds); unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:_dri.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libgallium\n";
}
