// apply: the settings where the reader differs from a profile set, the reader reset once, the
// PC side moved to the line and frame format the reader now uses, and every setting read back.
#include <algorithm>

#include "commands.h"
#include "interrupts.h"
#include "profile_apply.h"
#include "profile_files.h"
#include "readout_json.h"
#include "setting_values.h"

namespace xctl {

namespace xs = xtool::settings;

namespace {

std::string name_of(xs::Id id) {
  return std::string(xs::setting(id).name);
}

std::string names(const std::vector<xs::Id>& ids) {
  std::string out;
  for (const xs::Id id : ids) append_item(out, " ", name_of(id));
  return out.empty() ? "none" : out;
}

std::string names(const Json& list) {
  std::string out;
  for (const Json& item : list) append_item(out, " ", item["setting"].get<std::string>());
  return out.empty() ? "none" : out;
}

// The settings not set, each with why: "SV (refused), SS (no answer: check the line)".
std::string not_set_text(const Json& not_set) {
  std::string out;
  for (const Json& item : not_set) {
    std::string entry =
        item["setting"].get<std::string>() + " (" + item["outcome"].get<std::string>();
    if (item["outcome"] == "no answer") entry += ": check the line and the port";
    append_item(out, ", ", entry + ")");
  }
  return out.empty() ? "none" : out;
}

// The settings the reader has not: nothing is set then, since the profile does not fit it.
int refuse_absent(const Context& ctx, const std::string& file,
                  const std::vector<xs::Difference>& differences) {
  for (const xs::Difference& d : differences) {
    if (d.reader) continue;
    ctx.out.error(file + ":" + std::to_string(d.line) + ": " + name_of(d.id) +
                  ": not on this reader: " + std::string(d.absent_reason) + "; nothing was set");
    return kBadProfile;
  }
  return kDone;
}

int apply_differences(const Context& ctx, Session& s, const std::string& file,
                      const xs::ReaderProfile& profile, const xs::Readout& before,
                      const std::vector<xs::Difference>& differences) {
  int status = kDone;  // the first failure's exit status
  xs::ApplyHooks hooks;
  // Ctrl-C: what is set stays set, the rest is left, and the reader is not reset.
  hooks.stop = [] { return interrupts::requested(); };
  hooks.failed = [&](std::string_view what, int32_t result) {
    const Exit e = s.failed(what, result);
    if (status == kDone) status = e;
  };
  const xs::ApplyOutcome o = xs::apply_profile(s.d(), profile, before, differences, hooks);
  if (o.interrupted && status == kDone) status = kInterrupted;
  // The reader now talks on its new line or frame format: the next xervctl must be told.
  if (o.reset) {
    for (const xs::Id id : {xs::Id::SR, xs::Id::SN}) {
      if (o.was_set(id)) hint_pc_side(ctx, id, profile.find(id)->value);
    }
  }

  Json not_set = Json::array();
  for (const xs::NotSet& n : o.not_set) {
    const std::string outcome(xs::outcome_name(xs::outcome_of(n)));
    if (n.result) {
      not_set.push_back(Json{{"setting", name_of(n.id)},
                             {"error", *n.result},
                             {"message", result_text(*n.result)},
                             {"outcome", outcome}});
    } else {
      not_set.push_back(Json{{"setting", name_of(n.id)},
                             {"error", nullptr},
                             {"message", "not reached: the apply stopped before it"},
                             {"outcome", outcome}});
    }
  }
  Json doc{{"file", file}, {"differences", differences_json(differences)}};
  Json set = Json::array();
  for (const xs::Id id : o.set) set.push_back(name_of(id));
  doc["set"] = set;
  doc["not_set"] = not_set;
  doc["reset"] = o.reset;
  if (o.read_back_done) {
    Json wrong = Json::array();
    for (const xs::ReadBack& b : o.read_back) {
      if (b.result != 0 || b.matches) continue;
      wrong.push_back(Json{
          {"setting", name_of(b.id)}, {"reader", b.value}, {"file", profile.find(b.id)->value}});
    }
    doc["read_back"] = wrong.empty() && !o.stopped ? Json("matches") : wrong;
    // The ones not set are said already; a setting that was set and reads back otherwise is a
    // failure of its own.
    Json unexpected = Json::array();
    for (const Json& w : wrong) {
      if (std::none_of(not_set.begin(), not_set.end(),
                       [&](const Json& n) { return n["setting"] == w["setting"]; })) {
        unexpected.push_back(w);
      }
    }
    if (!unexpected.empty()) {
      s.out().error("set, but the reader reads back otherwise: " + names(unexpected));
      if (status == kDone) status = kRefused;
    }
  }
  if (ctx.out.json()) {
    ctx.out.document(doc);
  } else {
    ctx.out.text(differences_text(differences));
    Json rest = doc;
    rest.erase("file");
    rest.erase("differences");
    rest["set"] = names(o.set);
    rest["not_set"] = not_set_text(not_set);
    ctx.out.text(text_of(rest));
  }
  if (status != kDone) {
    std::string summary = "set: " + names(o.set) + "; not set: " + not_set_text(not_set);
    if (!o.set.empty() && !o.reset) {
      summary += "; the reader was not reset, so what was set takes effect at its next reset";
    }
    ctx.out.error(summary);
  } else {
    ctx.out.note("the reader now matches " + file);
  }
  return status;
}

}  // namespace

int apply_command(const Context& ctx, const std::string& path, bool dry_run) {
  xs::ReaderProfile profile;
  if (const int status = load_profile(ctx, path, profile); status != kDone) return status;
  const std::string file = profile_name(path);
  return with_reader(ctx, [&](Session& s) -> int {
    xs::Readout before;
    std::vector<xs::Difference> differences;
    if (const int status = compare_with_reader(ctx, s, profile, before, differences);
        status != kDone) {
      return status;
    }
    if (const int status = refuse_absent(ctx, file, differences); status != kDone) return status;
    if (differences.empty()) {
      print_differences(ctx, file, differences);
      ctx.out.note("the reader already matches " + file + "; nothing to set");
      return kDone;
    }
    if (dry_run) {
      print_differences(ctx, file, differences);
      ctx.out.note(std::to_string(differences.size()) +
                   " settings would be set (--dry-run: none sent)");
      return kDiffers;
    }
    return apply_differences(ctx, s, file, profile, before, differences);
  });
}

}  // namespace xctl
