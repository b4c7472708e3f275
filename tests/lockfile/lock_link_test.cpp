// The per-library lock file, through the built library: a symbolic link planted at its name in a
// shared folder is never followed. The port then opens as it does when there is no place for the
// lock at all, kept to one opener by the device's own exclusive lock.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "probe.h"
#include "pty_reader.h"
#include "test_env.h"
#include "xerv/xerv_common.h"

namespace xtest {
namespace {

// The lock file's name for the library under test: its device and inode.
std::string lock_name() {
  struct stat st {};
  EXPECT_EQ(::stat(XERV_LIBRARY, &st), 0);
  return "xerv-port-" + std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" +
         std::to_string(static_cast<unsigned long long>(st.st_ino)) + ".lock";
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool is_link(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(LockFile, ALinkAtItsNameIsNotFollowedAndThePortOpensAsWithNoPlaceForTheLock) {
  const std::string folder = com_dir();  // this process's own lock folder
  const std::string target = folder + "/planted-target";
  const std::string lock = folder + "/" + lock_name();
  const struct {
    const char* what;
    std::string runtime_dir;  // XDG_RUNTIME_DIR during the case
    bool plant_link;
  } cases[] = {
      {"a link to a file that does not exist yet", folder, true},
      {"no place for the lock", folder + "/no-such-folder", false},
  };
  unsigned com = 12;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyReader reader{com++};
    ::setenv("XDG_RUNTIME_DIR", c.runtime_dir.c_str(), 1);
    if (c.plant_link) {
      ::unlink(lock.c_str());  // left by an earlier test of this process, with its port closed
      ASSERT_EQ(::symlink(target.c_str(), lock.c_str()), 0);
    }

    EXPECT_EQ(rs_PortOpen(reader.port().c_str()), 0);
    // A second process is kept out by the device's lock (9005), not by the library's (9000).
    EXPECT_EQ(probe(reader.port(), "open"), "9005");
    EXPECT_EQ(rs_PortClose(), 0);
    EXPECT_EQ(probe(reader.port(), "open"), "0");

    EXPECT_FALSE(exists(target)) << "the lock was made where the link leads";
    ::unlink(target.c_str());
    if (c.plant_link) {
      EXPECT_TRUE(is_link(lock));
      ::unlink(lock.c_str());
    }
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
}

}  // namespace
}  // namespace xtest
