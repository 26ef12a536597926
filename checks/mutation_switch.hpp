// The switch of a mutation tree's schemata (checks/mutation.sh). A program
// whose folder, or a folder above it, holds the file "circle_area_mutant"
// reads "ID MAP" there: mutant ID is on (0: none), and each switch that is
// reached sets its own byte in the file MAP, one byte per mutant, mapped
// into memory so that recording costs no system call and outlives a kill.
// The runner learns from the maps of a traced run which tests reach which
// mutant. A file beside the build rather than a variable, because some
// tests start programs with a cleared environment; the Windows build of
// these sources reads it too, under Wine.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace circle_area_mutation {

struct State {
  long id = 0;
  unsigned char* reached = nullptr;
  std::size_t size = 0;
};

constexpr std::size_t path_max = 4096;

// The id, and the map's path (what follows the id and blanks, to the end
// of the line), from the switch file's text.
inline long parse(char* text, char*& map) noexcept
{
  char* rest = text;
  const long id = std::strtol(text, &rest, 10);
  while (*rest == ' ') {
    ++rest;
  }
  map = rest;
  rest[std::strcspn(rest, "\r\n")] = '\0';
  return id;
}

#if defined(__linux__)
inline State read_switch() noexcept
{
  State state;
  char path[path_max + 32] = {};
  const ssize_t length = ::readlink("/proc/self/exe", path, path_max);
  if (length <= 0) {
    return state;
  }
  for (char* slash = std::strrchr(path, '/'); slash != nullptr; slash = std::strrchr(path, '/')) {
    std::strcpy(slash, "/circle_area_mutant");
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    *slash = '\0';
    if (fd < 0) {
      continue;
    }
    char text[path_max + 32] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) {
      return state;
    }
    char* map = nullptr;
    state.id = parse(text, map);
    const int map_fd = *map != '\0' ? ::open(map, O_RDWR | O_CLOEXEC) : -1;
    if (map_fd < 0) {
      return state;
    }
    struct stat about {};
    if (::fstat(map_fd, &about) == 0 && about.st_size > 0) {
      void* bytes = ::mmap(nullptr, static_cast<std::size_t>(about.st_size), PROT_READ | PROT_WRITE,
                           MAP_SHARED, map_fd, 0);
      if (bytes != MAP_FAILED) {
        state.reached = static_cast<unsigned char*>(bytes);
        state.size = static_cast<std::size_t>(about.st_size);
      }
    }
    ::close(map_fd);
    return state;
  }
  return state;
}
#elif defined(_WIN32)
inline State read_switch() noexcept
{
  State state;
  // Wine names a program outside its drives "unix\PATH", which opens as
  // "\\?\unix\PATH".
  char path[path_max + 32] = "\\\\?\\";
  char* const name = path + std::strlen(path);
  const DWORD length = ::GetModuleFileNameA(nullptr, name, path_max);
  if (length == 0 || length >= path_max) {
    return state;
  }
  if (std::strncmp(name, "unix\\", 5) != 0) {
    std::memmove(path, name, length + 1);
  }
  const auto last_separator = [&path]() {
    char* back = std::strrchr(path, '\\');
    char* forward = std::strrchr(path, '/');
    return back > forward ? back : forward;
  };
  for (char* slash = last_separator(); slash != nullptr; slash = last_separator()) {
    std::strcpy(slash, "\\circle_area_mutant");
    const HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    *slash = '\0';
    if (file == INVALID_HANDLE_VALUE) {
      continue;
    }
    char text[path_max + 32] = {};
    DWORD got = 0;
    const BOOL read = ::ReadFile(file, text, sizeof text - 1, &got, nullptr);
    ::CloseHandle(file);
    if (read == 0 || got == 0) {
      return state;
    }
    char* map = nullptr;
    state.id = parse(text, map);
    // The runner names the map by its Unix path, which Wine opens so.
    char map_path[path_max + 32] = "\\\\?\\unix";
    if (*map != '/' || std::strlen(map) >= path_max) {
      return state;
    }
    std::strcat(map_path, map);
    const HANDLE map_file =
        ::CreateFileA(map_path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (map_file == INVALID_HANDLE_VALUE) {
      return state;
    }
    const DWORD size = ::GetFileSize(map_file, nullptr);
    const HANDLE mapping =
        size != INVALID_FILE_SIZE && size > 0
            ? ::CreateFileMappingA(map_file, nullptr, PAGE_READWRITE, 0, 0, nullptr)
            : nullptr;
    if (mapping != nullptr) {
      void* bytes = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
      if (bytes != nullptr) {
        state.reached = static_cast<unsigned char*>(bytes);
        state.size = size;
      }
      ::CloseHandle(mapping);
    }
    ::CloseHandle(map_file);
    return state;
  }
  return state;
}
#else
inline State read_switch() noexcept
{
  return {};
}
#endif

inline const State& state() noexcept
{
  static const State read = read_switch();
  return read;
}

}  // namespace circle_area_mutation

inline bool circle_area_mutant_on(int id) noexcept
{
  const circle_area_mutation::State& state = circle_area_mutation::state();
  if (id >= 0 && static_cast<std::size_t>(id) < state.size) {
    __atomic_store_n(state.reached + id, static_cast<unsigned char>(1), __ATOMIC_RELAXED);
  }
  return state.id == id;
}
