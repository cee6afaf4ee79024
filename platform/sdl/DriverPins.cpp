/*
 * Gathers the names of the loaded objects, then reopens each by name with flags that keep it
 * mapped.
 */
#include "platform/sdl/DriverPins.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace engine {

void PinLoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        // Entries without a name, such as the main program's, are skipped.
        if (info->dlpi_name && *info->dlpi_name)
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        // Zero keeps the iteration going.
        return 0;
      },
      &names);
  // RTLD_NOLOAD: only what is loaded already; RTLD_NODELETE: never unloaded.
  for (const std::string& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace engine
