/*
 * version_query - the C side of the Python package's benchmark: opens COM<port> with
 * libxerv3com, asks the reader for its version COUNT times, then calls GetStatus (which never
 * waits for the line) 10,000 times, and prints the mean time of each.
 *
 *   version_query PORT COUNT
 *
 * Prints "c <mean ms per query> <version> <mean us per GetStatus>"; exit status 1 when a call
 * fails.
 */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <xerv/xerv3com.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: version_query PORT COUNT\n");
    return 2;
  }
  const int count = atoi(argv[2]);
  int32_t r = rs_PortOpen(argv[1]);
  if (r != 0) {
    fprintf(stderr, "version_query: rs_PortOpen gave %d\n", (int)r);
    return 1;
  }
  char version[17] = "";
  const double start = now_ms();
  for (int i = 0; i < count; ++i) {
    r = ProgVersion_Read(version);
    if (r != 0) {
      fprintf(stderr, "version_query: ProgVersion_Read gave %d\n", (int)r);
      rs_PortClose();
      return 1;
    }
  }
  const double mean = (now_ms() - start) / count;
  enum { kStatusCalls = 10000 };
  int32_t status = 0;
  const double status_start = now_ms();
  for (int i = 0; i < kStatusCalls; ++i) GetStatus(&status);
  const double status_us = (now_ms() - status_start) * 1e3 / kStatusCalls;
  rs_PortClose();
  printf("c %.3f %s %.3f\n", mean, version, status_us);
  return 0;
}
