// Each program binds the exports it uses: xervctl's tables on top of the window's, refused by
// name where a library lacks one of them, and never reached from a program that did not bind
// them.
#include <gtest/gtest.h>

#include <string>

#include "dispatch.h"
#include "library_binding.h"

namespace {

std::string fakes(const char* dir) {
  return std::string(FAKE_LIBRARIES) + "/" + dir;
}

TEST(CtlBinding, XervctlNeedsItsOwnExportsBesidesTheWindows) {
  // The stand-ins carry the window's exports only: the window binds them, xervctl does not.
  xtool::Libraries libs;
  EXPECT_TRUE(xtool::bind_libraries({fakes("both")}, libs).ok);
  xtool::CtlLibraries ctl;
  const auto bound = xtool::bind_libraries({fakes("both")}, libs, ctl);
  EXPECT_FALSE(bound.ok);
  EXPECT_NE(bound.error.find("libxerv3com.so.1 has no export GetEvent_Status"), std::string::npos)
      << bound.error;
}

TEST(CtlBinding, TheRealLibrariesHaveThemAll) {
  xtool::Libraries libs;
  xtool::CtlLibraries ctl;
  const auto bound = xtool::bind_libraries({XERV3_DIR, XERV1_DIR}, libs, ctl);
  ASSERT_TRUE(bound.ok) << bound.error;
  EXPECT_NE(ctl.xerv3.Event_data_Set, nullptr);
  EXPECT_NE(ctl.xerv1.GetError_Status, nullptr);
  EXPECT_NE(reinterpret_cast<void*>(ctl.xerv3.GetEvent_Status),
            reinterpret_cast<void*>(ctl.xerv1.GetEvent_Status));
}

TEST(CtlBinding, AProgramThatDidNotBindThemGetsTheFailedResult) {
  xtool::Libraries libs;
  ASSERT_TRUE(xtool::bind_libraries({fakes("both")}, libs).ok);
  xtool::DirectRunner runner;
  xtool::Dispatch d(libs, runner);
  int32_t e[3] = {7, 7, 7};
  char out[4] = {};
  EXPECT_EQ(d.GetEvent_Status(&e[0], &e[1], &e[2]), xtool::kNotBound);
  EXPECT_EQ(d.GetError_Status(&e[0], &e[1], &e[2]), xtool::kNotBound);
  EXPECT_EQ(d.Xerv3_Event_data_Set("", out), xtool::kNotBound);
  EXPECT_EQ(e[0], 7);
}

}  // namespace
