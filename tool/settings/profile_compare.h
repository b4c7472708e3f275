// A reader compared with a profile, and the order in which a profile's differences are set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader_profile.h"
#include "reader_readout.h"

namespace xtool::files {
class MeaningTexts;
}

namespace xtool::settings {

struct Difference {
  Id id;
  int line = 0;                       // where the setting stands in the profile
  std::string file;                   // the profile's value
  std::optional<std::string> reader;  // the reader's value; nothing when it has not the setting
  std::string_view absent_reason;     // why not, then
};

// The settings of the profile that the reader holds otherwise, in the sweep's order: the part
// of each value that a Set decides differs (compared_part), or the reader has not the setting.
// A setting the readout did not read (it failed or ended early) is not compared.
std::vector<Difference> compare(const ReaderProfile& profile, const Readout& readout);

// What the profile's value means, in words: "buzzer volume: maximum", or why the reader has not
// the setting.
std::string difference_meaning(const Difference& d);
// The same in the language of `texts`.
std::string difference_meaning(const Difference& d, const files::MeaningTexts& texts);

// The order apply sets them: as given, but the line settings and then the frame format last, so
// that every other change still goes out on the line the reader and the PC share now.
std::vector<Difference> apply_order(std::vector<Difference> differences);

}  // namespace xtool::settings
