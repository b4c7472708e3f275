// save and diff: a reader's settings into a profile, and a reader compared with one.
#include "commands.h"
#include "profile_file.h"
#include "profile_files.h"
#include "setting_values.h"

namespace xctl {

namespace xs = xtool::settings;

// The target is checked before the reader is contacted, so an existing file refuses at once
// without a sweep; write_file checks it again before writing.
int save_command(const Context& ctx, const std::string& file, bool force) {
  // Before the reader is read: a file in the way is found at once.
  if (const int status = check_target(ctx, file, force); status != kDone) return status;
  return with_reader(ctx, [&](Session& s) -> int {
    const xs::Readout readout = xs::read_reader(s.d(), xs::Scope::Everything, sweep_hooks(ctx));
    // Any failed read stops the save, so a partial readout is never written.
    if (const int status = readout_status(s, readout); status != kDone) {
      ctx.out.error("nothing saved: a profile holds every setting or none");
      return status;
    }
    // The profile is stamped with the current time.
    const xs::ReaderProfile profile = xs::profile_from(readout, xs::profile_time_now());
    // A non-empty reason from unsavable refuses the save with kRefused.
    if (const std::string why = xs::unsavable(profile); !why.empty()) {
      ctx.out.error(why + "; nothing saved");
      return kRefused;
    }
    if (const int status = write_file(ctx, file, xs::write_profile(profile), force);
        status != kDone) {
      return status;
    }
    ctx.out.document(Json{{"file", file},
                          {"protocol", std::string(xs::protocol_name(profile.protocol))},
                          {"settings", profile.settings.size()}});
    return kDone;
  });
}

int diff_command(const Context& ctx, const std::string& path) {
  xs::ReaderProfile profile;
  // The profile is loaded and its protocol checked before the reader is opened, so a bad file
  // never reaches the port.
  if (const int status = load_profile(ctx, path, profile); status != kDone) return status;
  const std::string file = profile_name(path);
  return with_reader(ctx, [&](Session& s) -> int {
    xs::Readout readout;
    std::vector<xs::Difference> differences;
    if (const int status = compare_with_reader(ctx, s, profile, readout, differences);
        status != kDone) {
      return status;
    }
    print_differences(ctx, file, differences);
    // A match returns kDone and any difference returns kDiffers, so scripts can tell the two apart
    // by the exit status.
    if (differences.empty()) {
      ctx.out.note("the reader matches " + file + " (" + std::to_string(profile.settings.size()) +
                   " settings)");
      return kDone;
    }
    // For example, "3 of 40 settings differ from p.prof".
    ctx.out.note(std::to_string(differences.size()) + " of " +
                 std::to_string(profile.settings.size()) + " settings differ from " + file);
    return kDiffers;
  });
}

}  // namespace xctl
