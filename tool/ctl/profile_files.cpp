/*
 * Loads, checks and writes profile files, and shows how a reader differs from one. load_profile
 * reads a path or standard input, parses it and refuses a profile whose protocol is not
 * --protocol. check_target and write_file guard writes and make them through replace_file.
 * compare_with_reader sweeps the reader's settings and compares them with the profile, and
 * print_differences renders the result as JSON or aligned text. Each returns kDone, or an exit
 * status after printing why.
 */
#include "profile_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "file_replace.h"
#include "meaning_language.h"
#include "profile_file.h"
#include "setting_values.h"

namespace xctl {

namespace xs = xtool::settings;

namespace {

// Unlike output.cpp's padded, this adds no trailing space.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::string profile_name(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

int load_profile(const Context& ctx, const std::string& file, xs::ReaderProfile& profile) {
  xs::ProfileError error;
  bool unreadable = false;
  std::optional<xs::ReaderProfile> p;
  const std::string path = profile_name(file);
  if (file == "-") {
    // A profile made by another program (a configuration engine's settings), piped in.
    std::string text(xs::kMaxProfileBytes + 1, '\0');
    std::cin.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::cin.gcount()));
    // Reaching the end of input sets only eof and fail, so a short profile is normal; only bad
    // counts as a failed read.
    if (std::cin.bad()) {
      unreadable = true;
      error.reason = "the read failed";
    } else {
      p = xs::parse_profile(text, error);
    }
  } else {
    p = xs::read_profile_file(path, error, unreadable);
  }
  if (unreadable) {
    ctx.out.error("cannot read " + path + ": " + error.reason);
    return kNoInput;
  }
  if (!p) {
    // What concerns the whole file (empty, too large) has no line to name.
    ctx.out.error(path + (error.line > 0 ? ":" + std::to_string(error.line) : std::string()) +
                  ": " + error.reason);
    return kBadProfile;
  }
  // A profile for the other protocol is refused here, before any command uses the reader.
  if (p->protocol != ctx.options.protocol) {
    ctx.out.error(path + ":" + std::to_string(p->protocol_line) + ": a profile of an " +
                  std::string(xs::protocol_name(p->protocol)) + " reader; the port is opened for " +
                  std::string(xs::protocol_name(ctx.options.protocol)) + " (--protocol)");
    return kBadProfile;
  }
  profile = std::move(*p);
  return kDone;
}

int check_target(const Context& ctx, const std::string& path, bool force) {
  std::error_code ec;
  // symlink_status makes a dangling symbolic link count as existing; when the status cannot be
  // taken, ec is set and the path is treated as absent.
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    ctx.out.error(path + " exists; give --force to replace it");
    return kCantCreate;
  }
  return kDone;
}

int write_file(const Context& ctx, const std::string& path, const std::string& text, bool force) {
  // Checked again here because the file may have appeared since the command's first check.
  if (const int status = check_target(ctx, path, force); status != kDone) return status;
  if (std::string why; !replace_file(path, text, why)) {
    ctx.out.error("cannot write " + path + ": " + why);
    return kCantCreate;
  }
  return kDone;
}

int compare_with_reader(const Context& ctx, Session& s, const xs::ReaderProfile& profile,
                        xs::Readout& readout, std::vector<xs::Difference>& differences) {
  // Only Scope::Settings is read here, while save reads Scope::Everything.
  readout = xs::read_reader(s.d(), xs::Scope::Settings, sweep_hooks(ctx));
  if (const int status = readout_status(s, readout); status != kDone) return status;
  differences = xs::compare(profile, readout);
  return kDone;
}

Json differences_json(const std::vector<xs::Difference>& differences) {
  Json out = Json::array();
  for (const xs::Difference& d : differences) {
    // "reader" is null when the reader has no value for the setting.
    out.push_back(Json{{"setting", std::string(xs::setting(d.id).name)},
                       {"reader", d.reader ? Json(*d.reader) : Json(nullptr)},
                       {"file", d.file},
                       {"meaning", xs::difference_meaning(d, meanings())}});
  }
  return out;
}

std::string differences_text(const std::vector<xs::Difference>& differences) {
  std::string out;
  for (const xs::Difference& d : differences) {
    // Names are padded to 4 and values to 11 so the columns line up for short names and values.
    out += padded(std::string(xs::setting(d.id).name), 4) + " reader " +
           padded(d.reader.value_or("-"), 11) + " file " + padded(d.file, 11) + " " +
           xs::difference_meaning(d, meanings()) + "\n";
  }
  return out;
}

void print_differences(const Context& ctx, const std::string& file,
                       const std::vector<xs::Difference>& differences) {
  if (ctx.out.json()) {
    ctx.out.document(Json{{"file", file}, {"differences", differences_json(differences)}});
  } else {
    ctx.out.text(differences_text(differences));
  }
}

}  // namespace xctl
