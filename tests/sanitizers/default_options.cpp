// The sanitizers' options, built into every test executable of a sanitizer build, so that a
// suite run by hand or case by case through CTest reports the same way: a report fails the
// run, and the toolkit's own leaks (lsan.supp) are not reports.

extern "C" {
const char* __asan_default_options() {
    return "detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:"
           "check_initialization_order=1";
}
const char* __lsan_default_options() {
    return "suppressions=" ORVIX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
}
