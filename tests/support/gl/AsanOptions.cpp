// Read by AddressSanitizer at start-up (asan builds); unused otherwise. The
// GL driver's worker threads crash LeakSanitizer's tracer now and then under
// load, and its teardown leaks are not ours: the programs that open GL
// contexts keep address and UB checks but leave leak checks to the others.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
