/* peak_rss RUNS PROGRAM [ARG...]: runs PROGRAM RUNS times with standard
   output on /dev/null and prints the median of the peak resident set sizes,
   in KiB, that wait4 reports. Written in C so that the parent, whose memory
   the kernel may count towards a child that has just forked, stays small. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static int compare_long(const void* a, const void* b)
{
  const long x = *(const long*)a;
  const long y = *(const long*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv)
{
  if (argc < 3) {
    fprintf(stderr, "usage: peak_rss RUNS PROGRAM [ARG...]\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  if (runs < 1 || runs > 10000) {
    fprintf(stderr, "peak_rss: RUNS must be from 1 to 10000\n");
    return 2;
  }
  long* peaks = calloc((size_t)runs, sizeof *peaks);
  if (peaks == NULL) {
    perror("peak_rss");
    return 1;
  }
  for (int i = 0; i < runs; ++i) {
    const pid_t pid = fork();
    if (pid < 0) {
      perror("peak_rss: fork");
      return 1;
    }
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        _exit(127);
      }
      execv(argv[2], argv + 2);
      _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) {
      perror("peak_rss: wait4");
      return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "peak_rss: %s did not exit with status 0\n", argv[2]);
      return 1;
    }
    peaks[i] = usage.ru_maxrss;
  }
  qsort(peaks, (size_t)runs, sizeof *peaks, compare_long);
  printf("%ld\n", peaks[runs / 2]);
  free(peaks);
  return 0;
}
