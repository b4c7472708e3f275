// xervctl's commands. Each checks its arguments before it opens the port (a bad one gives kUsage
// and sends nothing), does its work and returns the exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output.h"
#include "reader_readout.h"
#include "session.h"

namespace xctl {

struct Context {
  GlobalOptions options;
  Output out;
};

// Opens the session and runs `body` with it; the port is closed when it returns.
template <typename Body>
int with_reader(const Context& ctx, Body body) {
  Session s(ctx.options, ctx.out);
  if (const Exit e = s.open(); e != kDone) return e;
  return body(s);
}

// The sweep's progress on standard error, and its end at Ctrl-C.
xtool::settings::SweepHooks sweep_hooks(const Context& ctx);

// The exit status of a readout: kDone when every step read, else the first failure's (the
// failures said on standard error), or kInterrupted.
int readout_status(const Session& s, const xtool::settings::Readout& readout);

int ports_command(const Context& ctx);
int info_command(const Context& ctx);
int get_command(const Context& ctx, const std::string& name);
int set_command(const Context& ctx, const std::string& name, const std::vector<std::string>& values,
                bool reset);
int version_command(const Context& ctx);
int dip_command(const Context& ctx);
int protocol_command(const Context& ctx, const std::optional<std::string>& target);
int eeprom_command(const Context& ctx, const std::vector<std::string>& args);

struct CardOptions {
  std::string model = "101";  // 100..105 or KVX-A..KVX-F
  int count = 1;
  std::optional<double> timeout;  // seconds
};
int read_command(const Context& ctx, const CardOptions& options);
int monitor_command(const Context& ctx, const CardOptions& options);

// After the reader was reset with a new line (SR) or frame format (SN): the --line or --format
// to give from then on, as a note.
void hint_pc_side(const Context& ctx, xtool::settings::Id id, const std::string& value);

struct DecodeOptions {
  std::string file;  // empty or "-": standard input
  bool follow = false;
  int model = -1;  // the connection model the host set, to name card reports' tracks
};
int decode_command(const Context& ctx, const DecodeOptions& options);

int save_command(const Context& ctx, const std::string& file, bool force);
int diff_command(const Context& ctx, const std::string& file);
int apply_command(const Context& ctx, const std::string& file, bool dry_run);

}  // namespace xctl
