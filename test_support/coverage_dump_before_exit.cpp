// Linked into every program of the coverage build, with -Wl,--wrap=_exit:
// a process that ends in _exit (an exit handler reporting a failed close, a
// forked child) skips the exit-time dump of libgcov's counters, so they are
// written here first. libgcov writes them only once per process.

extern "C" {
void __gcov_dump();                          // NOLINT(bugprone-reserved-identifier)
[[noreturn]] void __real__exit(int status);  // NOLINT(bugprone-reserved-identifier)
[[noreturn]] void __wrap__exit(int status);  // NOLINT(bugprone-reserved-identifier)

void __wrap__exit(int status)
{
  __gcov_dump();
  __real__exit(status);
}
}
