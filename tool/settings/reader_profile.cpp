/*
 * Parses, writes and builds reader profiles. parse_profile runs one Parser over the text line by
 * line. take checks each line, then hands it to section, parse_value or the key handler of the
 * current section. finish checks the whole file once every line is in. After the first error no
 * more lines are taken. write_profile emits the INI text with the meanings aligned in comments,
 * and profile_from builds a profile from a readout's answered settings.
 */
#include "reader_profile.h"

#include <algorithm>
#include <charconv>

#include "setting_values.h"
#include "text_lines.h"

namespace xtool::settings {

namespace {

using files::for_each_line;
using files::is_blank;
using files::trim_blanks;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool same_text(std::string_view a, std::string_view b) {
  // Only ASCII A to Z are folded, so "Reader" matches "READER", while other bytes must be equal
  // and texts of different length never match.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool plain(char c) {
  // Printable ASCII from 0x20 to 0x7E, plus tab. Any other byte makes take refuse the whole line.
  return (c >= 0x20 && c < 0x7F) || c == '\t';
}

bool is_comment(std::string_view text) {
  // An empty text counts as a comment, so blank lines pass, as does nothing at all after a value
  // or a section name.
  return text.empty() || text.front() == ';' || text.front() == '#';
}

enum class Section { None, Reader, Settings };

// Reads the lines into the profile; the first problem (by line) wins.
class Parser {
 public:
  std::optional<ReaderProfile> run(std::string_view text, ProfileError& error) {
    if (text.size() > kMaxProfileBytes) {
      error = {
          0, "larger than a profile can be (" + std::to_string(kMaxProfileBytes / 1024) + " KiB)"};
      return std::nullopt;
    }
    // A leading UTF-8 byte order mark is dropped, so a file saved with one still parses.
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    for_each_line(text, [&](std::string_view line) {
      // Every line is counted from 1, blank or not, so reported lines match the file. After a
      // failure, lines are still counted but no longer taken.
      ++line_;
      if (!failed()) take(line);
    });
    if (!failed()) finish();
    if (failed()) {
      error = *error_;
      return std::nullopt;
    }
    return std::move(profile_);
  }

 private:
  bool failed() const { return error_.has_value(); }
  void fail(int line, std::string reason) {
    // A later failure replaces the kept one only if its line is lower. finish's setting loop can
    // report several failures, and the earliest line stands.
    if (!error_ || line < error_->line) error_ = ProfileError{line, std::move(reason)};
  }

  void take(std::string_view line) {
    if (!std::all_of(line.begin(), line.end(), plain)) {
      return fail(line_, "holds a character that is not plain ASCII text");
    }
    // Characters are checked before trimming, so a control character anywhere fails the line, even
    // inside a comment.
    line = trim_blanks(line);
    if (is_comment(line)) return;
    if (line.front() == '[') return section(line);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return fail(line_, "neither a [section], a key = value line nor a comment");
    }
    const std::string_view key = trim_blanks(line.substr(0, equals));
    std::string value;
    // The value is parsed before the key or section is checked, so a bad value is the reason
    // reported even on a line without a key. parse_value has already recorded its failure.
    if (!parse_value(trim_blanks(line.substr(equals + 1)), value)) return;
    if (key.empty()) return fail(line_, "a value without a key");
    if (section_ == Section::Reader) return reader_key(key, std::move(value));
    if (section_ == Section::Settings) return setting_key(key, std::move(value));
    fail(line_, "a key before the first section");
  }

  void section(std::string_view line) {
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return fail(line_, "a section name without its ]");
    // Only a comment may follow the ]: "[settings] ; main" passes, while "[settings] x" fails.
    if (!is_comment(trim_blanks(line.substr(close + 1)))) {
      return fail(line_, "text after the section name");
    }
    const std::string_view name = trim_blanks(line.substr(1, close - 1));
    Section s = Section::None;
    bool* seen = nullptr;
    if (same_text(name, "reader")) {
      s = Section::Reader;
      seen = &seen_reader_;
    } else if (same_text(name, "settings")) {
      s = Section::Settings;
      seen = &seen_settings_;
    } else {
      return fail(line_, "unknown section [" + shown_value(name) + "]");
    }
    if (*seen) return fail(line_, "the section [" + shown_value(name) + "] comes twice");
    *seen = true;
    section_ = s;
  }

  // A value ends at the first blank, or is a quoted text; only a comment may follow it.
  bool parse_value(std::string_view text, std::string& value) {
    std::string_view rest;
    // A quoted value may hold blanks and ';' but not a quote, and only a comment may follow the
    // closing quote. For example, "XSIM3 1.00" ; v gives XSIM3 1.00.
    if (!text.empty() && text.front() == '"') {
      const std::size_t close = text.find('"', 1);
      if (close == std::string_view::npos) {
        fail(line_, "a quoted value without its closing quote");
        return false;
      }
      value = text.substr(1, close - 1);
      rest = text.substr(close + 1);
    } else {
      const auto blank = std::find_if(text.begin(), text.end(), is_blank);
      value.assign(text.begin(), blank);
      // An unquoted value runs to the first blank, so a ';' with no blank before it, as in 7;x,
      // stays part of the value, and the line passes.
      rest = text.substr(value.size());
    }
    if (!is_comment(trim_blanks(rest))) {
      fail(line_, "text after the value that is not a comment (start comments with ;)");
      return false;
    }
    return true;
  }

  bool first_time(std::string_view key, std::vector<std::string>& seen) {
    for (const std::string& k : seen) {
      if (same_text(k, key)) {
        fail(line_, "the key " + shown_value(key) + " comes twice");
        return false;
      }
    }
    seen.emplace_back(key);
    return true;
  }

  void reader_key(std::string_view key, std::string value) {
    if (!first_time(key, reader_keys_)) return;
    if (same_text(key, "format")) {
      int format = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), format);
      // The whole value must be an int: "1x" and an empty value fail on end, and a number out of
      // int range fails on ec.
      if (ec != std::errc() || end != value.data() + value.size()) {
        return fail(line_, "the format is not a number: " + shown_value(value));
      }
      if (format != kProfileFormat) {
        return fail(line_, "format " + shown_value(value) +
                               " is not one this xervctl reads (it reads format " +
                               std::to_string(kProfileFormat) + ")");
      }
      profile_.format = format;
    } else if (same_text(key, "protocol")) {
      const std::optional<Protocol> p = parse_protocol(value);
      if (!p) return fail(line_, "unknown protocol " + shown_value(value) + " (xerv3 or xerv1)");
      profile_.protocol = *p;
      profile_.protocol_line = line_;
    } else if (same_text(key, "firmware_version")) {
      profile_.firmware_version = std::move(value);
    } else if (same_text(key, "firmware_date")) {
      profile_.firmware_date = std::move(value);
    } else if (same_text(key, "saved")) {
      profile_.saved = std::move(value);
    } else {
      fail(line_, "unknown key " + shown_value(key) + " in [reader]");
    }
  }

  void setting_key(std::string_view key, std::string value) {
    const Setting* s = find_setting(key);
    // A setting is taken only when its name equals the key apart from case. Whatever find_setting
    // returns for any other key text counts as unknown.
    if (s == nullptr || !same_text(s->name, key)) {
      return fail(line_, "unknown setting " + shown_value(key));
    }
    if (!s->in_profile) return fail(line_, std::string(s->name) + " is not kept in profiles");
    // The check uses the setting's own name, so a key spelled in another case still counts as
    // given twice.
    if (!first_time(s->name, setting_keys_)) return;
    profile_.settings.push_back({s->id, std::move(value), line_});
  }

  // What needs the whole file: the keys that must be there, and the settings' values, which
  // are checked for the protocol the file names.
  void finish() {
    if (!seen_reader_) return fail(0, "no [reader] section");
    if (!has_key(reader_keys_, "format")) return fail(0, "no format key in [reader]");
    if (!has_key(reader_keys_, "protocol")) return fail(0, "no protocol key in [reader]");
    for (const ProfileSetting& p : profile_.settings) {
      const Setting& s = setting(p.id);
      // Settings are checked only here, once the protocol is known, because [reader] may come
      // after [settings].
      if (!has_setting(s, profile_.protocol)) {
        fail(p.line, "an XERV1 reader has no " + std::string(s.name) + " setting");
      } else if (std::string why = value_problem(p.id, profile_.protocol, p.value); !why.empty()) {
        fail(p.line, std::string(s.name) + " = " + shown_value(p.value) + ": " + why);
      }
    }
  }

  static bool has_key(const std::vector<std::string>& keys, std::string_view key) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& k) { return same_text(k, key); });
  }

  ReaderProfile profile_;
  Section section_ = Section::None;
  bool seen_reader_ = false;
  bool seen_settings_ = false;
  std::vector<std::string> reader_keys_;
  std::vector<std::string> setting_keys_;
  int line_ = 0;
  std::optional<ProfileError> error_;
};

// A [reader] value as a line can hold it.
std::string line_safe(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // A quote would close the quoted value early on reading, and a non-plain byte would fail the
    // line, so each of these, and any tab, becomes '?'.
    if (!plain(c) || c == '"' || c == '\t') c = '?';
  }
  return out;
}

}  // namespace

const ProfileSetting* ReaderProfile::find(Id id) const {
  for (const ProfileSetting& s : settings) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

std::optional<ReaderProfile> parse_profile(std::string_view text, ProfileError& error) {
  return Parser().run(text, error);
}

std::string write_profile(const ReaderProfile& p) {
  std::string out =
      "; Reader profile: every setting of one reader, each as the reader answered its query.\n"
      "; Compare a reader with it (xervctl diff FILE) or set a reader up the same way\n"
      "; (xervctl apply FILE). The text after ; on a line is a comment.\n"
      "[reader]\n";
  out += "format = " + std::to_string(p.format) + "\n";
  out += "protocol = " + std::string(protocol_name(p.protocol)) + "\n";
  out += "firmware_version = \"" + line_safe(p.firmware_version) + "\"\n";
  out += "firmware_date = \"" + line_safe(p.firmware_date) + "\"\n";
  out += "saved = " + line_safe(p.saved) + "\n\n[settings]\n";
  // Comments line up two spaces past the longest value: with values 7 and 1101035 the width is 7,
  // so 7 is followed by 8 spaces. A two-letter name gets one more space, so its = lines up with a
  // name one letter longer.
  std::size_t width = 0;
  for (const ProfileSetting& s : p.settings) width = std::max(width, s.value.size());
  for (const ProfileSetting& s : p.settings) {
    const Setting& def = setting(s.id);
    std::string line = std::string(def.name) + (def.name.size() == 2 ? "  = " : " = ") + s.value;
    line.append(width - s.value.size() + 2, ' ');
    out += line + "; " + std::string(def.title) + ": " + meaning(s.id, s.value) + "\n";
  }
  return out;
}

ReaderProfile profile_from(const Readout& readout, std::string saved) {
  ReaderProfile p;
  p.protocol = readout.protocol;
  p.saved = std::move(saved);
  // The version answer is split at ten characters: the first ten are the version and the rest is
  // the date, which stays empty for a shorter answer. A failed or missing version query leaves
  // both empty.
  if (const Reading* v = readout.find(SweepStep::Kind::Version); v && v->result == 0) {
    p.firmware_version = v->value.substr(0, 10);
    p.firmware_date = v->value.size() > 10 ? v->value.substr(10) : std::string();
  }
  for (const Reading& r : readout.readings) {
    // Absent, failed and non-setting readings are left out, as are settings profiles do not keep.
    // A saved file therefore holds no key that parse_profile would refuse as not kept.
    if (r.step.kind != SweepStep::Kind::Setting || r.absent || r.result != 0) continue;
    if (!setting(r.step.setting).in_profile) continue;
    p.settings.push_back({r.step.setting, r.value, 0});
  }
  return p;
}

}  // namespace xtool::settings
