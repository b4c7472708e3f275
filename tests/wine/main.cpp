// The Windows tests' program. Run as "--open-port N" it is the second process of the port tests:
// it opens COM<N> through the same library file and exits with the result; as
// "--open-port-and-exit N" it leaves the port open as it exits.
#include <gtest/gtest.h>

#include <cstring>

#include "library.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--open-port", 11) == 0) {
    const int r = rs_PortOpen(argv[2]);
    if (r == 0 && std::strcmp(argv[1], "--open-port") == 0) rs_PortClose();
    return r;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
