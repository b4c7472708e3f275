// What the window's benchmarks share: both device libraries bound from the build tree, and the
// tool's environment over the source tree's data files, with any message on standard error.
#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "library_binding.h"
#include "tool_environment.h"

inline void bind_or_exit(xtool::Libraries& libs) {
  const auto bound = xtool::bind_libraries({XERV3_DIR, XERV1_DIR}, libs);
  if (!bound.ok) {
    std::fprintf(stderr, "%s\n", bound.error.c_str());
    std::exit(1);
  }
}

inline ToolEnvironment bench_environment() {
  ToolEnvironment env;
  env.data_dirs = {TOOL_DATA_DIR};
  env.manual_dirs = {TOOL_DATA_DIR};
  env.message = [](const QString& text) {
    std::fprintf(stderr, "message: %s\n", text.toStdString().c_str());
  };
  return env;
}
