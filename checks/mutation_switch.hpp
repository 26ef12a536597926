// The switch of a mutation tree's schemata (checks/mutation.sh): mutant
// ID is on in a program whose folder, or a folder above it, holds the file
// "circle_area_mutant" with ID in it. A file beside the build rather than
// a variable, because some tests start programs with a cleared
// environment. Elsewhere (the Windows build of these sources) no mutant is
// ever on; those are judged rebuilt instead.
#pragma once

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace circle_area_mutation {

inline int read_switch() noexcept
{
  char path[4096 + 32] = {};
  const ssize_t length = ::readlink("/proc/self/exe", path, 4096);
  if (length <= 0) {
    return 0;
  }
  for (char* slash = std::strrchr(path, '/'); slash != nullptr; slash = std::strrchr(path, '/')) {
    std::strcpy(slash, "/circle_area_mutant");
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    *slash = '\0';
    if (fd >= 0) {
      char digits[16] = {};
      const ssize_t got = ::read(fd, digits, sizeof digits - 1);
      ::close(fd);
      return got > 0 ? std::atoi(digits) : 0;
    }
  }
  return 0;
}

inline int mutant() noexcept
{
  static const int id = read_switch();
  return id;
}

}  // namespace circle_area_mutation

inline bool circle_area_mutant_on(int id) noexcept
{
  return circle_area_mutation::mutant() == id;
}
#else
inline bool circle_area_mutant_on(int /*id*/) noexcept
{
  return false;
}
#endif
