// The tool's library binding on Windows: both DLLs found in the program's folder and every export
// the window and xervctl call bound from each, the XERV3 table's version query answered by the
// virtual reader through it; a folder without the DLLs named in the error.
#include "library_binding.h"

#include <gtest/gtest.h>

#include <string>

#include "../sim_control.h"

namespace xwine {
namespace {

TEST(LibraryBinding, BindsBothDllsFromTheProgramsFolder) {
  xtool::Libraries libs;
  xtool::CtlLibraries ctl;
  const xtool::BindOutcome bound =
      xtool::bind_libraries(xtool::library_dirs(xtool::program_dir()), libs, ctl);
  ASSERT_TRUE(bound.ok) << bound.error;
  EXPECT_NE(libs.xerv3.rs_PortOpen, libs.xerv1.rs_PortOpen);
  ASSERT_EQ(libs.xerv3.rs_PortOpen(port().c_str()), 0);
  char version[17] = {};
  EXPECT_EQ(libs.xerv3.ProgVersion_Read(version), 0);
  EXPECT_EQ(std::string(version).size(), 16u);
  EXPECT_EQ(libs.xerv3.rs_PortClose(), 0);
}

TEST(LibraryBinding, MissingDllIsNamed) {
  xtool::Libraries libs;
  const xtool::BindOutcome bound = xtool::bind_libraries({"C:\\no-such-folder"}, libs);
  EXPECT_FALSE(bound.ok);
  EXPECT_NE(bound.error.find("cannot find the device library xerv3com.dll"), std::string::npos)
      << bound.error;
}

}  // namespace
}  // namespace xwine
