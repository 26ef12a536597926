// hello: writes the greeting "Hello World! ", with no line terminator.

#include <cerrno>
#include <cstring>
#include <iostream>

int main()
{
  errno = 0;
  std::cout << "Hello World! ";
  // Flushed here rather than at exit, where a failure could no longer change
  // the status: a caller must be able to tell that the greeting never arrived.
  std::cout.flush();
  if (!std::cout) {
    const int error = errno;
    std::cerr << "hello: write error";
    if (error != 0) {
      std::cerr << ": " << std::strerror(error);
    }
    std::cerr << '\n';
    return 1;
  }
  return 0;
}
