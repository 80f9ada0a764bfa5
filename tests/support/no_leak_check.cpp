// Linked into the tests that run Mesa's GL: llvmpipe keeps a few KB from its JIT until exit, in
// modules unloaded before LeakSanitizer looks, so they cannot be suppressed by name.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
