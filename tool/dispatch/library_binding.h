// Opens both device libraries and binds the exports the tool calls.
#pragma once

#include <string>
#include <vector>

#include "exports.h"
#include "library_loader.h"

namespace xtool {

struct BindOutcome {
  bool ok = false;
  std::string error;  // one line naming the library file or the export that could not be bound
};

// Looks for each library file in `dirs` in order and opens the first found (library_loader.h),
// then binds every export of its table by name. The libraries stay loaded for the life of the
// process.
BindOutcome bind_libraries(const std::vector<std::string>& dirs, Libraries& out);

// The same for xervctl, which binds the window's exports and its own (`ctl`) from each library.
BindOutcome bind_libraries(const std::vector<std::string>& dirs, Libraries& out, CtlLibraries& ctl);

// Where the tool looks for the libraries: its own folder, then the library folder of the
// installation it belongs to (relative to its own, so an unpacked package works), then the
// library folder it was configured for.
std::vector<std::string> library_dirs(const std::string& program_dir);

// The folder of the running program.
std::string program_dir();

}  // namespace xtool
