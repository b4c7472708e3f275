// Any file bytes → the reader profile reader, and any words → a setting's value. A profile it
// takes holds only values the settings' Sets take, is written back to a text that reads the same,
// and every value's meaning, Set arguments and compared part are made without fault. A broken
// promise stops the fuzzer.
//
// Input: the file's bytes. The same bytes, split at blanks, are also tried as the words of
// `xervctl set NAME VALUE...` for every setting and protocol.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile_compare.h"
#include "reader_profile.h"
#include "setting_values.h"

namespace {

using namespace xtool::settings;

void check(bool promise) {
  if (!promise) __builtin_trap();
}

void check_value(Id id, Protocol protocol, const std::string& value) {
  check(value_problem(id, protocol, value).empty());
  const std::vector<std::string> args = set_arguments(id, protocol, value);
  check(!args.empty() && args.size() <= 7);
  check(!meaning(id, value).empty());
  check(compared_part(id, protocol, value).size() <= value.size());
}

void check_profile(std::string_view text) {
  ProfileError error;
  const auto profile = parse_profile(text, error);
  if (!profile) {
    check(!error.reason.empty() && error.line >= 0);
    return;
  }
  for (const ProfileSetting& s : profile->settings) check_value(s.id, profile->protocol, s.value);
  // Written and read again: the same settings, values and protocol.
  const std::string again = write_profile(*profile);
  const auto back = parse_profile(again, error);
  check(back.has_value());
  check(back->protocol == profile->protocol && back->settings.size() == profile->settings.size());
  for (std::size_t i = 0; i < back->settings.size(); ++i) {
    check(back->settings[i].id == profile->settings[i].id);
    check(back->settings[i].value == profile->settings[i].value);
  }
  // Compared with a reader that holds every value of the profile: no difference.
  Readout same;
  same.protocol = profile->protocol;
  for (const ProfileSetting& s : profile->settings) {
    Reading r;
    r.step = {SweepStep::Kind::Setting, s.id};
    r.value = s.value;
    same.readings.push_back(r);
  }
  check(compare(*profile, same).empty());
}

void check_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size() && words.size() < 8) {
    const std::size_t blank = text.find(' ', at);
    words.emplace_back(text.substr(at, blank - at));
    if (blank == std::string_view::npos) break;
    at = blank + 1;
  }
  if (words.empty()) return;
  for (const Setting& s : all_settings()) {
    for (const Protocol p : {Protocol::Xerv3, Protocol::Xerv1}) {
      std::string error;
      const auto value = value_from_words(s.id, p, words, error);
      if (value) {
        check_value(s.id, p, *value);
      } else {
        check(!error.empty());
      }
      // A value the reader answered, whatever it holds, has a meaning to show.
      meaning(s.id, words[0]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_profile(text);
  if (size <= 256) check_words(text);
  return 0;
}
