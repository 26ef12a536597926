/* peak_rss RUNS PROGRAM [ARG...]: runs PROGRAM RUNS times with standard
   output on /dev/null and prints the median of its exact peak resident set
   sizes, in KiB.

   The peak is the child's own VmHWM, read from /proc while the child is
   stopped at its exit (ptrace's exit event), when its memory is still all
   there. wait4's ru_maxrss is not used: the kernel keeps it from per-CPU
   counters that it folds in only now and then, so it swings from run to run.

   Each run starts from a fresh copy of PROGRAM's file: how much of a file a
   start-up maps, and so touches, depends on how its pages sit in the page
   cache, and a file just written sits the same way every time. Written in C
   so that the parent stays small.

   With PEAK_RSS_SPREAD set in the environment (to any value), the lowest
   and highest peak of the runs also go to standard error, to show how far
   they spread. */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

static int compare_long(const void* a, const void* b)
{
  const long x = *(const long*)a;
  const long y = *(const long*)b;
  return (x > y) - (x < y);
}

/* Copies the file at from to a new executable file at to. */
static int copy_file(const char* from, const char* to)
{
  const int in = open(from, O_RDONLY);
  if (in < 0) {
    return -1;
  }
  const int out = open(to, O_WRONLY | O_CREAT | O_EXCL, 0700);
  if (out < 0) {
    close(in);
    return -1;
  }
  char buffer[65536];
  ssize_t n = 0;
  int result = 0;
  while ((n = read(in, buffer, sizeof buffer)) > 0) {
    for (ssize_t done = 0; done < n;) {
      const ssize_t written = write(out, buffer + done, (size_t)(n - done));
      if (written < 0) {
        result = -1;
        break;
      }
      done += written;
    }
  }
  if (n < 0) {
    result = -1;
  }
  close(in);
  if (close(out) != 0) {
    result = -1;
  }
  return result;
}

/* VmHWM of the process pid, in KiB, or -1. */
static long peak_of(pid_t pid)
{
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* status = fopen(path, "r");
  if (status == NULL) {
    return -1;
  }
  char line[256];
  long peak = -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (strncmp(line, "VmHWM:", 6) == 0) {
      peak = strtol(line + 6, NULL, 10);
      break;
    }
  }
  fclose(status);
  return peak;
}

/* ptrace takes an option mask or a signal number in its pointer argument. */
static long ptrace_with(enum __ptrace_request request, pid_t pid, long value)
{
  return ptrace(request, pid, NULL, (void*)value); /* NOLINT(performance-no-int-to-ptr) */
}

/* Runs the copy once and returns its peak in KiB, or -1. */
static long measure(char* const* argv, const char* copy)
{
  const pid_t pid = fork();
  if (pid < 0) {
    perror("peak_rss: fork");
    return -1;
  }
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || ptrace(PTRACE_TRACEME, 0, NULL, NULL) < 0) {
      _exit(127);
    }
    execv(copy, argv);
    _exit(127);
  }
  long peak = -1;
  int status = 0;
  int started = 0;
  for (;;) {
    if (waitpid(pid, &status, 0) < 0) {
      perror("peak_rss: waitpid");
      return -1;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      break;
    }
    int deliver = 0;
    const int event = status >> 16;
    if (event == PTRACE_EVENT_EXIT) {
      peak = peak_of(pid);
    } else if (!started && WSTOPSIG(status) == SIGTRAP) {
      /* The stop after execv: from here on, stop again at the exit. */
      started = 1;
      if (ptrace_with(PTRACE_SETOPTIONS, pid, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL) < 0) {
        perror("peak_rss: ptrace");
        kill(pid, SIGKILL);
      }
    } else {
      deliver = WSTOPSIG(status);
    }
    ptrace_with(PTRACE_CONT, pid, deliver);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "peak_rss: %s did not exit with status 0\n", argv[0]);
    return -1;
  }
  if (peak < 0) {
    fprintf(stderr, "peak_rss: no VmHWM for %s\n", argv[0]);
  }
  return peak;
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
  const char* tmp = getenv("TMPDIR");
  char copy[4096];
  snprintf(copy, sizeof copy, "%s/peak_rss.%d", tmp != NULL && *tmp != '\0' ? tmp : "/tmp",
           (int)getpid());
  for (int i = 0; i < runs; ++i) {
    if (copy_file(argv[2], copy) != 0) {
      fprintf(stderr, "peak_rss: cannot copy %s to %s: %s\n", argv[2], copy, strerror(errno));
      unlink(copy);
      return 1;
    }
    peaks[i] = measure(argv + 2, copy);
    unlink(copy);
    if (peaks[i] < 0) {
      return 1;
    }
  }
  qsort(peaks, (size_t)runs, sizeof *peaks, compare_long);
  printf("%ld\n", peaks[runs / 2]);
  if (getenv("PEAK_RSS_SPREAD") != NULL) {
    fprintf(stderr, "peak_rss: %s: %ld to %ld KiB over %d runs\n", argv[2], peaks[0],
            peaks[runs - 1], runs);
  }
  free(peaks);
  return 0;
}
