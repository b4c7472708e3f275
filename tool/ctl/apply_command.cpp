// apply: the settings where the reader differs from a profile set, the reader reset once, the
// PC side moved to the line and frame format the reader now uses, and every setting read back.
#include <algorithm>

#include "commands.h"
#include "interrupts.h"
#include "profile_files.h"
#include "readout_json.h"
#include "setting_calls.h"
#include "setting_values.h"

namespace xctl {

namespace xs = xtool::settings;

namespace {

struct Outcome {
  std::vector<xs::Id> set;
  Json not_set = Json::array();
  int status = kDone;    // the first failure's exit status
  bool stopped = false;  // nothing more is sent: the link is lost, or Ctrl-C
};

std::string name_of(xs::Id id) {
  return std::string(xs::setting(id).name);
}

void failed(const Session& s, Outcome& o, std::string_view what, int32_t result) {
  const Exit e = s.failed(what, result);
  if (o.status == kDone) o.status = e;
  o.stopped = o.stopped || xs::link_lost(result);
}

// Sets each difference in apply order; a refusal leaves that one out, a lost link ends it.
Outcome set_all(Session& s, const std::vector<xs::Difference>& order) {
  Outcome o;
  for (const xs::Difference& d : order) {
    if (!o.stopped && interrupts::requested()) {
      // Ctrl-C: what is set stays set, the rest is left, and the reader is not reset.
      o.stopped = true;
      if (o.status == kDone) o.status = kInterrupted;
    }
    if (o.stopped) {
      o.not_set.push_back(Json{{"setting", name_of(d.id)}, {"error", nullptr}});
      continue;
    }
    const xs::Reply r = xs::set_setting(s.d(), d.id, d.file);
    if (r.result == 0) {
      o.set.push_back(d.id);
      continue;
    }
    failed(s, o, name_of(d.id), r.result);
    o.not_set.push_back(
        Json{{"setting", name_of(d.id)}, {"error", r.result}, {"message", result_text(r.result)}});
  }
  return o;
}

bool was_set(const Outcome& o, xs::Id id) {
  return std::find(o.set.begin(), o.set.end(), id) != o.set.end();
}

// After the reset the reader talks with the line settings and frame format it was given: the PC
// side follows before the next command.
void follow_on_pc_side(Session& s, const xs::ReaderProfile& profile, Outcome& o) {
  if (was_set(o, xs::Id::SR)) {
    const LineCodes line = line_of_reader(profile.find(xs::Id::SR)->value);
    if (const int32_t r = s.set_line(line); r != 0)
      failed(s, o, "the PC side's line (rs_CommSettings)", r);
  }
  if (was_set(o, xs::Id::SN)) {
    const FormatCodes format = format_of_reader(profile.find(xs::Id::SN)->value);
    if (const int32_t r = s.set_format(format); r != 0) {
      failed(s, o, "the PC side's frame format (rs_CommFormat_Set)", r);
    }
  }
}

// Every setting of the profile queried again: the ones that do not hold the profile's value.
Json read_back(Session& s, const xs::ReaderProfile& profile, const xs::Readout& before,
               Outcome& o) {
  Json wrong = Json::array();
  for (const xs::Reading& r : before.readings) {
    if (r.step.kind != xs::SweepStep::Kind::Setting) continue;
    const xs::ProfileSetting* p = profile.find(r.step.setting);
    if (p == nullptr) continue;
    const xs::Reply now = xs::query_setting(s.d(), p->id);
    if (now.result != 0) {
      failed(s, o, name_of(p->id) + " read back", now.result);
      if (o.stopped) break;
      continue;
    }
    if (xs::compared_part(p->id, profile.protocol, now.value) !=
        xs::compared_part(p->id, profile.protocol, p->value)) {
      wrong.push_back(Json{{"setting", name_of(p->id)}, {"reader", now.value}, {"file", p->value}});
    }
  }
  return wrong;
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
  Outcome o = set_all(s, xs::apply_order(differences));
  bool reset = false;
  if (!o.set.empty() && !o.stopped) {
    // One reset takes up every new value.
    if (const int32_t r = s.d().Reset_Device(); r != 0) {
      failed(s, o, "the reset (Reset_Device)", r);
    } else {
      reset = true;
      follow_on_pc_side(s, profile, o);
    }
  }
  Json doc{{"file", file}, {"differences", differences_json(differences)}};
  Json set = Json::array();
  for (const xs::Id id : o.set) set.push_back(name_of(id));
  doc["set"] = set;
  doc["not_set"] = o.not_set;
  doc["reset"] = reset;
  if (reset && !o.stopped) {
    const Json wrong = read_back(s, profile, before, o);
    doc["read_back"] = wrong.empty() && !o.stopped ? Json("matches") : wrong;
    // The ones not set are said already; a setting that was set and reads back otherwise is a
    // failure of its own.
    Json unexpected = Json::array();
    for (const Json& w : wrong) {
      if (std::none_of(o.not_set.begin(), o.not_set.end(),
                       [&](const Json& n) { return n["setting"] == w["setting"]; })) {
        unexpected.push_back(w);
      }
    }
    if (!unexpected.empty()) {
      s.out().error("set, but the reader reads back otherwise: " + names(unexpected));
      if (o.status == kDone) o.status = kRefused;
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
    rest["not_set"] = names(o.not_set);
    ctx.out.text(text_of(rest));
  }
  if (o.status != kDone) {
    std::string summary = "set: " + names(o.set) + "; not set: " + names(o.not_set);
    if (!o.set.empty() && !reset) {
      summary += "; the reader was not reset, so what was set takes effect at its next reset";
    }
    ctx.out.error(summary);
  } else {
    ctx.out.note("the reader now matches " + file);
  }
  return o.status;
}

}  // namespace

int apply_command(const Context& ctx, const std::string& file, bool dry_run) {
  xs::ReaderProfile profile;
  if (const int status = load_profile(ctx, file, profile); status != kDone) return status;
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
