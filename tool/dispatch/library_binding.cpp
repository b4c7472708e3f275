/*
 * Finds each device library in a list of folders, opens it, and fills the function-pointer tables
 * by looking up each export by name, stopping with one error line at the first failure. bind opens
 * the XERV3COM library before XERV1 and copies into the caller's tables only when every export of
 * both has been bound. library_dirs builds the search list, skipping folders already in it.
 */
#include "library_binding.h"

#include <filesystem>

#include "library_loader.h"

namespace xtool {
namespace {

// The first folder that holds the file decides: if the file is there but fails to load, later
// folders are not tried. When no folder holds it, the error lists every folder searched,
// comma-separated.
void* open_library(const std::vector<std::string>& dirs, const char* file, std::string& error) {
  for (const auto& dir : dirs) {
    const std::string path = dir + "/" + file;
    if (!library_file_exists(path)) continue;
    std::string why;
    if (void* handle = load_library(path, why)) return handle;
    error = std::string("cannot load the device library ") + file + " (" + path + "): " + why;
    return nullptr;
  }
  std::string where;
  for (const auto& dir : dirs) where += (where.empty() ? "" : ", ") + dir;
  error = std::string("cannot find the device library ") + file + " (looked in " + where + ")";
  return nullptr;
}

template <typename Fn>
bool bind_one(void* handle, const char* file, const char* name, Fn& slot, std::string& error) {
  // A missing export leaves the slot null and puts its name in `error`.
  slot = reinterpret_cast<Fn>(find_export(handle, name));
  if (slot) return true;
  error = std::string("the device library ") + file + " has no export " + name;
  return false;
}

// Expands once per export entry and returns false from the enclosing binder at the first one
// missing; it uses that function's handle, file, api and error.
#define XTOOL_BIND(name, signature) \
  if (!bind_one(handle, file, #name, api.name, error)) return false;

bool bind_xerv3(void* handle, const char* file, Xerv3Api& api, std::string& error) {
  XTOOL_SHARED_EXPORTS(XTOOL_BIND)
  XTOOL_XERV3_OWN_EXPORTS(XTOOL_BIND)
  return true;
}

bool bind_xerv1(void* handle, const char* file, Xerv1Api& api, std::string& error) {
  XTOOL_SHARED_EXPORTS(XTOOL_BIND)
  XTOOL_XERV1_OWN_EXPORTS(XTOOL_BIND)
  return true;
}

bool bind_xerv3_ctl(void* handle, const char* file, Xerv3CtlApi& api, std::string& error) {
  XTOOL_CTL_SHARED_EXPORTS(XTOOL_BIND)
  XTOOL_CTL_XERV3_EXPORTS(XTOOL_BIND)
  return true;
}

bool bind_xerv1_ctl(void* handle, const char* file, Xerv1CtlApi& api, std::string& error) {
  XTOOL_CTL_SHARED_EXPORTS(XTOOL_BIND)
  return true;
}

#undef XTOOL_BIND

// Binds the window's tables and, when `ctl` is given, xervctl's own from the same files.
BindOutcome bind(const std::vector<std::string>& dirs, Libraries& out, CtlLibraries* ctl) {
  BindOutcome outcome;
  Libraries libs;
  CtlLibraries extra;
  // When XERV3COM cannot be opened or bound, XERV1 is never opened.
  void* h3 = open_library(dirs, kXerv3LibraryFile, outcome.error);
  if (!h3 || !bind_xerv3(h3, kXerv3LibraryFile, libs.xerv3, outcome.error)) return outcome;
  if (ctl && !bind_xerv3_ctl(h3, kXerv3LibraryFile, extra.xerv3, outcome.error)) return outcome;
  void* h1 = open_library(dirs, kXerv1LibraryFile, outcome.error);
  if (!h1 || !bind_xerv1(h1, kXerv1LibraryFile, libs.xerv1, outcome.error)) return outcome;
  if (ctl && !bind_xerv1_ctl(h1, kXerv1LibraryFile, extra.xerv1, outcome.error)) return outcome;
  // Only here, after every bind succeeded, do the caller's tables change.
  out = libs;
  if (ctl) *ctl = extra;
  outcome.ok = true;
  return outcome;
}

}  // namespace

BindOutcome bind_libraries(const std::vector<std::string>& dirs, Libraries& out) {
  return bind(dirs, out, nullptr);
}

BindOutcome bind_libraries(const std::vector<std::string>& dirs, Libraries& out,
                           CtlLibraries& ctl) {
  return bind(dirs, out, &ctl);
}

std::vector<std::string> library_dirs(const std::string& program_dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> dirs{program_dir};
  // Each folder once: on Windows the libraries' folder is the program's own.
  const auto folder = [](fs::path p) {
    // Normalizing and dropping a trailing separator makes "bin/../lib/" and "lib" compare equal:
    // the first normalizes to "lib/", which has no filename, so its parent "lib" is used.
    p = p.lexically_normal();
    return p.has_filename() || !p.has_relative_path() ? p : p.parent_path();
  };
  const auto add = [&](const fs::path& dir) {
    for (const std::string& d : dirs) {
      if (folder(d) == folder(dir)) return;
    }
    dirs.push_back(dir.lexically_normal().string());
  };
  add(fs::path(program_dir) / XTOOL_BIN_TO_LIBDIR);
  // A relative configured folder is not added.
  if (fs::path(XTOOL_INSTALL_LIBDIR).is_absolute()) add(XTOOL_INSTALL_LIBDIR);
  return dirs;
}

std::string program_dir() {
  const std::string file = program_file();
  // With no program file found, "." makes the search start from the working directory.
  if (file.empty()) return ".";
  return std::filesystem::path(file).parent_path().string();
}

}  // namespace xtool
