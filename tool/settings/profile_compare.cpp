/*
 * Compares a readout with a profile setting by setting, puts a difference into words, and orders
 * the differences for apply with the line settings and frame format at the end.
 */
#include "profile_compare.h"

#include <algorithm>

#include "meaning_texts.h"
#include "setting_values.h"

namespace xtool::settings {

std::vector<Difference> compare(const ReaderProfile& profile, const Readout& readout) {
  std::vector<Difference> out;
  for (const Reading& r : readout.readings) {
    if (r.step.kind != SweepStep::Kind::Setting) continue;
    const ProfileSetting* p = profile.find(r.step.setting);
    // A setting the profile lacks, or one the reader failed to answer, gives no difference. An
    // absent setting gives a difference with no reader value, and the gate's reason is kept
    // instead.
    if (p == nullptr || r.result != 0) continue;
    Difference d{r.step.setting, p->line, p->value, std::nullopt, {}};
    if (r.absent) {
      d.absent_reason = gate_reason(gate_of(r.step.setting, readout.protocol));
      out.push_back(std::move(d));
      continue;
    }
    if (compared_part(r.step.setting, readout.protocol, r.value) ==
        compared_part(r.step.setting, readout.protocol, p->value)) {
      continue;
    }
    d.reader = r.value;
    out.push_back(std::move(d));
  }
  return out;
}

std::string difference_meaning(const Difference& d) {
  return difference_meaning(d, files::MeaningTexts::english());
}

std::string difference_meaning(const Difference& d, const files::MeaningTexts& texts) {
  if (!d.reader) return texts.format("val.absent", {d.absent_reason});
  return setting_title(d.id, texts) + ": " + meaning(d.id, d.file, texts);
}

std::vector<Difference> apply_order(std::vector<Difference> differences) {
  // SR ranks 1, SN ranks 2 and every other setting ranks 0. The stable sort keeps the given order
  // within a rank, so SN, SS, SR becomes SS, SR, SN.
  auto rank = [](const Difference& d) { return d.id == Id::SR ? 1 : d.id == Id::SN ? 2 : 0; };
  std::stable_sort(differences.begin(), differences.end(),
                   [&](const Difference& a, const Difference& b) { return rank(a) < rank(b); });
  return differences;
}

}  // namespace xtool::settings
