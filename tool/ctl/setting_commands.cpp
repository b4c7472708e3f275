// get and set: one setting, by its command letters or alias.
#include "commands.h"
#include "readout_json.h"
#include "setting_calls.h"
#include "setting_values.h"

namespace xctl {

namespace xs = xtool::settings;

namespace {

std::string names() {
  std::string out;
  for (const xs::Setting& s : xs::all_settings()) {
    append_item(out, ", ", s.name);
    out += " (";
    out += s.alias;
    out += ')';
  }
  return out;
}

// The setting `name` names for the session's protocol, or null after saying why not.
const xs::Setting* setting_named(const Context& ctx, const std::string& name) {
  const xs::Setting* s = xs::find_setting(name);
  if (s == nullptr) {
    ctx.out.error("unknown setting " + name + "; the settings are " + names());
    return nullptr;
  }
  if (!xs::has_setting(*s, ctx.options.protocol)) {
    ctx.out.error("an XERV1 reader has no " + std::string(s->name) + " setting");
    return nullptr;
  }
  return s;
}

std::string call_name(const xs::Setting& s, xs::Protocol protocol) {
  return std::string(s.name) + " (" +
         std::string(protocol == xs::Protocol::Xerv3 ? s.xerv3_export : s.xerv1_export) + ")";
}

Json setting_doc(const xs::Setting& s, const std::string& value) {
  return Json{{std::string(s.name), value_json(value, xs::setting_title(s.id, meanings()) + ": " +
                                                          xs::meaning(s.id, value, meanings()))}};
}

}  // namespace

// After the reader took new line settings or a new frame format, the PC side must follow. The
// frame format's user codes are named only when its modes use them, since only then are they
// sent.
void hint_pc_side(const Context& ctx, xs::Id id, const std::string& value) {
  if (id == xs::Id::SR) {
    ctx.out.note("the reader now uses the line --line " + line_text(line_of_reader(value)) +
                 ": give that from now on");
  } else if (id == xs::Id::SN) {
    const bool codes = xs::frame_format_sends_codes(ctx.options.protocol, value);
    ctx.out.note("the reader now uses the frame format --format " +
                 format_text(format_of_reader(value), codes) + ": give that from now on");
  }
}

int get_command(const Context& ctx, const std::string& name) {
  const xs::Setting* s = setting_named(ctx, name);
  if (s == nullptr) return kUsage;
  return with_reader(ctx, [&](Session& session) -> int {
    const xs::Reply reply = xs::query_setting(session.d(), s->id);
    if (reply.result != 0) return session.failed(call_name(*s, ctx.options.protocol), reply.result);
    ctx.out.document(setting_doc(*s, reply.value));
    return kDone;
  });
}

int set_command(const Context& ctx, const std::string& name, const std::vector<std::string>& values,
                bool reset) {
  const xs::Setting* s = setting_named(ctx, name);
  if (s == nullptr) return kUsage;
  std::string why;
  const std::optional<std::string> value =
      xs::value_from_words(s->id, ctx.options.protocol, values, why);
  if (!value) {
    ctx.out.error(std::string(s->name) + ": " + why);
    return kUsage;
  }
  return with_reader(ctx, [&](Session& session) -> int {
    const xs::Reply reply = xs::set_setting(session.d(), s->id, *value);
    if (reply.result != 0) return session.failed(call_name(*s, ctx.options.protocol), reply.result);
    Json doc = setting_doc(*s, *value);
    doc["reset"] = reset;
    if (reset) {
      // The reader takes the new value up at its reset; without it the value waits.
      if (const int32_t r = session.d().Reset_Device(); r != 0) {
        return session.failed(std::string(s->name) + " was set, but the reset (Reset_Device)", r);
      }
      hint_pc_side(ctx, s->id, *value);
    } else {
      ctx.out.note(std::string(s->name) + " takes effect at the reader's next reset");
    }
    ctx.out.document(doc);
    return kDone;
  });
}

}  // namespace xctl
