// xervctl: every reader job of the setup tool from a shell, and reader profiles that set up a
// fleet of readers the same way.
//   xervctl [global options] COMMAND [arguments]
#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>

#include "commands.h"
#include "interrupts.h"

namespace {

using namespace xctl;

// Shown under --help. Each status listed here is one of the Exit values in exit_status.h, so a
// change to one belongs in both places.
constexpr const char* kFooter =
    "Exit status: 0 done; 1 the reader differs from the profile (diff, apply --dry-run);\n"
    "64 bad usage; 65 bad profile file; 66 a file that cannot be read; 69 port or library not\n"
    "available; 73 a file that cannot be written; 74 I/O failure; 75 no answer (or no card) in\n"
    "time; 76 the reader refused or answered something unreadable; 130 interrupted.\n"
    "Results on standard output (--json: one JSON document; read and monitor: one object a\n"
    "line), messages and errors on standard error. See xervctl(1).";

// The global options as typed. finish_options checks and converts them after parsing. port and
// protocol start at "1" and "xerv3", so leaving them out still passes the checks. An empty line,
// format, trace or lang means the option was not given.
struct Raw {
  std::string port = "1";
  std::string protocol = "xerv3";
  std::string line;
  std::string format;
  std::string trace;
  std::string lang;
};

// The global options' checks that CLI11 does not make: kDone, or kUsage after saying why.
int finish_options(const Raw& raw, Context& ctx) {
  GlobalOptions& o = ctx.options;
  // The COM number must be one to three decimal digits. "7" and "007" pass; "" and "1234" fail.
  // The text is kept as typed, leading zeros included.
  const bool digits = !raw.port.empty() && raw.port.size() <= 3 &&
                      raw.port.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) {
    ctx.out.error("--port takes the COM number, one to three digits: " + raw.port);
    return kUsage;
  }
  o.port = raw.port;
  const auto protocol = xtool::settings::parse_protocol(raw.protocol);
  if (!protocol) {
    ctx.out.error("--protocol takes xerv3 or xerv1: " + raw.protocol);
    return kUsage;
  }
  o.protocol = *protocol;
  // CLI11 gives a bare --trace the value "bytes" from the flag's default, --trace=decoded gives
  // "decoded", and leaving it out gives "". Any other value is refused.
  if (raw.trace == "decoded") {
    o.trace_decoded = true;
  } else if (raw.trace == "bytes") {
    o.trace = true;
  } else if (!raw.trace.empty()) {
    ctx.out.error("--trace takes nothing (the bytes) or =decoded: " + raw.trace);
    return kUsage;
  }
  // Scripts read --json: its meanings stay English whatever the locale, unless --lang says.
  o.language = o.json ? Language::English : locale_language();
  // A --lang that is given overrides both the --json rule and the locale.
  if (!raw.lang.empty()) {
    const auto language = parse_language(raw.lang);
    if (!language) {
      ctx.out.error("--lang takes en or ja: " + raw.lang);
      return kUsage;
    }
    o.language = *language;
  }
  std::string error;
  // The parsed value is assigned inside the condition. A failed parse leaves o.line empty with
  // `error` set. The format is checked only once the line has passed, so only the first bad option
  // is reported.
  if (!raw.line.empty() && !(o.line = parse_line(raw.line, error))) {
    ctx.out.error(error);
    return kUsage;
  }
  if (!raw.format.empty() && !(o.format = parse_format(raw.format, error))) {
    ctx.out.error(error);
    return kUsage;
  }
  return kDone;
}

// Builds the command line. Each subcommand's callback, run by CLI11 during parse, stores only the
// job to run in `command`. run then checks the global options, picks the language and runs that
// job. Nothing reaches the reader before parsing and the option checks have passed.
int run(int argc, char** argv) {
  CLI::App app{"xervctl: the KVX card reader's jobs from a shell, and reader profiles", "xervctl"};
  app.set_version_flag("--version", std::string("xervctl ") + XCTL_VERSION);
  app.footer(kFooter);
  // Exactly one command is required; none, or two, is a parse error.
  app.require_subcommand(1);
  // Global options may also follow the command: xervctl info --json.
  app.fallthrough();

  // raw, options and every subcommand's variables below are locals captured by reference. They
  // stay valid because `command` is called before run returns.
  Raw raw;
  GlobalOptions options;
  app.add_option("-p,--port", raw.port, "the COM number, as rs_PortOpen takes it (default 1)");
  app.add_option("--protocol", raw.protocol,
                 "xerv3 or xerv1: the reader's protocol (default xerv3)");
  app.add_option("--line", raw.line,
                 "the PC side's line: BAUD,BITS,PARITY,STOP, e.g. 9600,8,even,1 (default: the "
                 "library's at open)");
  app.add_option("--format", raw.format,
                 "the PC side's frame format: START,END,BCC,SEPARATOR[,USER_START,USER_END,"
                 "USER_SEPARATOR], e.g. stx,etx,bcc,us");
  app.add_flag("--json", options.json, "results as JSON on standard output");
  app.add_flag("--trace{bytes}", raw.trace,
               "the libraries' wire trace on standard error; --trace=decoded: with each line's "
               "meaning");
  app.add_option("--lang", raw.lang,
                 "en or ja: the language of the meanings (default: the locale, LANG)");
  app.add_flag("-q,--quiet", options.quiet, "no progress and no notes, only results and errors");

  // Set by whichever subcommand callback fires. The final command(ctx) relies on it being set once
  // parse has returned normally.
  std::function<int(const Context&)> command;
  auto add = [&](const char* name, const char* what) { return app.add_subcommand(name, what); };

  add("ports", "the COM numbers this user can open, where each leads, why others cannot")
      ->callback([&] { command = ports_command; });
  add("info", "everything the tool's \"Get all\" reads, in its order, with meanings")
      ->callback([&] { command = info_command; });

  // name, and later file, are shared by several subcommands. Only one command is taken per run, so
  // they never hold two commands' values at once.
  std::string name;
  auto* get = add("get",
                  "one setting: NAME is SH, SS, SP, SM, SY, SB, SL, SG, SV, SE, SR, SN, "
                  "SJ1..SJ4 or an alias (shutter, buzzer, ...)");
  get->add_option("NAME", name, "the setting")->required();
  // The inner lambda captures name by reference and reads it when the command runs, after parsing
  // has filled it in.
  get->callback([&] { command = [&](const Context& c) { return get_command(c, name); }; });

  std::vector<std::string> values;
  bool no_reset = false;
  auto* set = add("set", "change one setting (checked first), then reset the reader");
  set->add_option("NAME", name, "the setting")->required();
  set->add_option("VALUE", values,
                  "the value as get shows it, or the export's values one word each")
      ->required();
  // The flag is inverted on the way to set_command, so the reader is reset unless --no-reset is
  // given.
  set->add_flag("--no-reset", no_reset, "leave the reader unreset (the value waits for a reset)");
  set->callback(
      [&] { command = [&](const Context& c) { return set_command(c, name, values, !no_reset); }; });

  add("version", "the firmware version and date")->callback([&] { command = version_command; });
  add("dip", "the DIP switches")->callback([&] { command = dip_command; });

  // Left empty when PROTOCOL is not given, which asks protocol_command to read the protocol rather
  // than switch it.
  std::optional<std::string> target;
  auto* protocol = add("protocol", "read the reader's protocol from its EEPROM, or change it");
  protocol->add_option("PROTOCOL", target, "xerv3 or xerv1: switch the reader to it");
  protocol->callback(
      [&] { command = [&](const Context& c) { return protocol_command(c, target); }; });

  // read and monitor each have their own CardOptions, so options given to one never feed the
  // other.
  CardOptions cards;
  auto* read = add("read", "read cards: send the read command, print each card's tracks");
  read->add_option("--model", cards.model, "the reader variant: 100..105 or KVX-A..KVX-F (101)");
  read->add_option("--count", cards.count, "cards to read (1)");
  read->add_option("--timeout", cards.timeout, "seconds to wait for them (30)");
  read->callback([&] { command = [&](const Context& c) { return read_command(c, cards); }; });

  CardOptions watch;
  auto* monitor = add("monitor", "print the reader's reports as they arrive, until Ctrl-C");
  monitor->add_option("--model", watch.model,
                      "the reader variant, to split card data into tracks: 100..105 or "
                      "KVX-A..KVX-F (101)");
  monitor->add_option("--timeout", watch.timeout, "seconds to watch");
  monitor->callback([&] { command = [&](const Context& c) { return monitor_command(c, watch); }; });

  std::vector<std::string> eeprom_args;
  auto* eeprom = add("eeprom", "EEPROM bytes as a hex dump: all, or COUNT (1) from ADDR");
  // Takes zero, one or two words: none dumps everything, and one gives the address with the count
  // left at 1.
  eeprom->add_option("ADDR COUNT", eeprom_args, "address 00..7F (hex), count (decimal)")
      ->expected(0, 2);
  eeprom->callback(
      [&] { command = [&](const Context& c) { return eeprom_command(c, eeprom_args); }; });

  DecodeOptions decode_options;
  auto* decode = add("decode",
                     "a wire trace (XERV_TRACE, xerv-sim --trace) from FILE or standard input, "
                     "each line with its meaning");
  decode->add_option("FILE", decode_options.file, "the trace file (default: standard input)");
  decode->add_flag("-f,--follow", decode_options.follow,
                   "keep reading a trace that is still written, until Ctrl-C");
  decode
      ->add_option("--model", decode_options.model,
                   "the connection model code the host set (Connection_Model_Setup), to name "
                   "the tracks of card reports")
      ->check(CLI::Range(0, 999));
  decode->callback(
      [&] { command = [&](const Context& c) { return decode_command(c, decode_options); }; });

  // file is shared by save, diff and apply, and force by save alone.
  std::string file;
  bool force = false;
  auto* save = add("save", "every setting info reads into a reader profile FILE");
  save->add_option("FILE", file, "the profile")->required();
  save->add_flag("--force", force, "replace an existing FILE");
  save->callback([&] { command = [&](const Context& c) { return save_command(c, file, force); }; });

  auto* diff = add("diff", "compare the reader with a profile: exit 1 when anything differs");
  diff->add_option("FILE", file, "the profile; - reads it from standard input")->required();
  diff->callback([&] { command = [&](const Context& c) { return diff_command(c, file); }; });

  bool dry_run = false;
  auto* apply = add("apply", "set what differs from a profile, reset once, read back");
  apply->add_option("FILE", file, "the profile; - reads it from standard input")->required();
  apply->add_flag("--dry-run", dry_run, "show what differs, change nothing");
  apply->callback(
      [&] { command = [&](const Context& c) { return apply_command(c, file, dry_run); }; });

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // CLI11 reports --help and --version by throwing Success. app.exit prints the text and returns
    // its status.
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    // A word where the command belongs is named as what it is.
    const std::vector<std::string> rest = app.remaining();
    // When parsing fails before any command is recognised and words are left over, the first
    // leftover word is named as an unknown command instead of getting CLI11's message. Every parse
    // error ends with kUsage, whatever app.exit would return.
    if (app.get_subcommands().empty() && !rest.empty()) {
      std::fprintf(stderr, "xervctl: unknown command %s (xervctl --help lists them)\n",
                   rest.front().c_str());
    } else {
      app.exit(e);
    }
    return kUsage;
  }
  // The Context is built only after parsing, so Output gets the --json and --quiet values that
  // CLI11 filled in. finish_options can already report errors through it.
  Context ctx{options, Output(options.json, options.quiet)};
  if (const int status = finish_options(raw, ctx); status != kDone) return status;
  // The language is chosen before the command runs, so meanings() returns the chosen texts inside
  // it.
  use_language(ctx.options.language, ctx.out);
  return command(ctx);
}

}  // namespace

int main(int argc, char** argv) {
  // Installed before parsing and before any command starts a thread, so every thread made later is
  // covered.
  xctl::interrupts::install();
  return run(argc, argv);
}
