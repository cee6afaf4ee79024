// The desktop suite's driver pins and leak suppressions, shared as they are:
// Mesa's own leaks at context teardown are not the game's.
#include "tests/desktop/DesktopDriverPins.cpp"  // NOLINT: one definition, compiled here too
