// The Windows tests' program. Run as "--open-port N" it is the second process of the port tests:
// it opens COM<N> through the same library file and exits with the result; as
// "--open-port-and-exit N" it reads the reader's version and leaves the port open as it exits.
#include <gtest/gtest.h>

#include <cstring>

#include "library.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--open-port", 11) == 0) {
    const int r = rs_PortOpen(argv[2]);
    if (r != 0) return r;
    if (std::strcmp(argv[1], "--open-port") == 0) return rs_PortClose();
    // A host that used the port and ends without closing it. (Ending at once, while the library's
    // threads may still be starting, once hung under Wine in its process exit; a host that
    // ends right after rs_PortOpen is not what this is about.)
    char version[17] = {};
    return ProgVersion_Read(version) == 0 ? 0 : 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
