// info: everything the tool's "Get all" reads, in its order for the protocol.
#include "commands.h"
#include "interrupts.h"
#include "readout_json.h"

namespace xctl {

namespace xs = xtool::settings;

// Connects the sweep to this command. Progress goes to the context's output, and the sweep stops
// once a signal has asked. The progress lambda holds a reference to ctx.out, so the hooks must not
// outlive ctx.
xs::SweepHooks sweep_hooks(const Context& ctx) {
  xs::SweepHooks hooks;
  hooks.progress = [&out = ctx.out](std::size_t done, std::size_t total, std::string_view what) {
    out.progress(done, total, what);
  };
  hooks.stop = [] { return interrupts::requested(); };
  return hooks;
}

// An incomplete readout with a stop result of 0 means a signal stopped it. A stop result with only
// one reading is taken to mean that no reader answers at all.
int readout_status(const Session& s, const xs::Readout& readout) {
  if (!readout.complete && readout.stop_result == 0) {
    s.out().error("stopped");
    return kInterrupted;
  }
  if (readout.readings.size() == 1 && readout.stop_result != 0) {
    return s.failed("no reader answers on COM" + s.options().port + " as " +
                        std::string(xs::protocol_name(readout.protocol)),
                    readout.stop_result);
  }
  int status = kDone;
  for (const xs::Reading& r : readout.readings) {
    if (r.result == 0) continue;
    const Exit e = s.failed(step_call(r), r.result);
    // Every failed reading is reported, but the exit status is that of the first failure.
    if (status == kDone) status = e;
  }
  if (!readout.complete) s.out().error("the reader stopped answering; the rest was not read");
  return status;
}

int info_command(const Context& ctx) {
  return with_reader(ctx, [&](Session& s) -> int {
    const xs::Readout readout = xs::read_reader(s.d(), xs::Scope::Everything, sweep_hooks(ctx));
    // The readout is printed before its status is worked out, so a partial or failed readout still
    // reaches standard output.
    ctx.out.document(readout_json(readout, ctx.options.port));
    return readout_status(s, readout);
  });
}

}  // namespace xctl
