// LeakSanitizer's defaults for every fuzz target, built into the target so
// that a run started by hand behaves as the one CTest starts.
//
// libFuzzer still looks for leaks after each input that allocated more than
// it freed. The check at exit is off: the targets keep their Qt application
// and window until exit(), and Qt's font caches are never given back then.

extern "C" const char *__lsan_default_options()
{
    return "leak_check_at_exit=0";
}

// Fontconfig's own caches: the first text that needs a fallback font makes
// fontconfig keep patterns it never frees. Nothing of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
