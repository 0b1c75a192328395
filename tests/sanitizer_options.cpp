// AddressSanitizer's defaults in the test programs; ASAN_OPTIONS still
// overrides each. LeakSanitizer's tracking of dynamic thread-local storage
// misreads blocks that glibc hands out for the Mesa driver the OpenGL tests
// load (a range starting near address 0, google/sanitizers issue 1322) and,
// depending on memory layout, crashes at exit after the test passed. It is
// left off: none of our code keeps heap pointers in thread-local storage.
// Visible, so the sanitizer runtime finds it despite hidden visibility.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// Read by LeakSanitizer. SDL (the window backend's tests) and Qt keep
// D-Bus's process-wide state (screen saver, accessibility and input method
// services) until exit, as D-Bus asks of a library; it is not ours to free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
