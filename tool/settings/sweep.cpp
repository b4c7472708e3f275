/*
 * Holds the two fixed step tables that sweep_order hands out and the gate checks that read single
 * characters of the reader's reports. gate_of picks a setting's gate, gate_open tests it against
 * the DIP switches and version already read, and gate_reason words a closed one. In each table the
 * last reads of SS, SM and SY come after the report that gates them.
 */
#include "sweep.h"

namespace xtool::settings {

namespace {

using K = SweepStep::Kind;

constexpr SweepStep kXerv3[] = {
    {K::Setting, Id::SP},  {K::TrackFormats},     {K::Setting, Id::SH},  {K::Setting, Id::SJ1},
    {K::Setting, Id::SJ2}, {K::Setting, Id::SJ3}, {K::Setting, Id::SJ4}, {K::Switches},
    {K::Setting, Id::SS},  {K::Setting, Id::SM},  {K::Version},          {K::Setting, Id::SY},
    {K::Setting, Id::SR},  {K::Setting, Id::SN},  {K::Setting, Id::SB},  {K::Setting, Id::SL},
    {K::Setting, Id::SG},  {K::Setting, Id::SV},  {K::Version},          {K::ProtocolByte},
};

constexpr SweepStep kXerv1[] = {
    {K::Setting, Id::SP}, {K::Setting, Id::SM}, {K::Setting, Id::SR},
    {K::Setting, Id::SN}, {K::Setting, Id::SV}, {K::ProtocolByte},
    {K::Switches},        {K::Setting, Id::SS}, {K::Setting, Id::SM},
};

}  // namespace

std::span<const SweepStep> sweep_order(Protocol protocol) {
  if (protocol == Protocol::Xerv3) return kXerv3;
  // Any protocol other than Xerv3 gets the XERV1 table; both arrays are static, so the returned
  // span never dangles.
  return kXerv1;
}

Gate gate_of(Id id, Protocol protocol) {
  switch (id) {
    case Id::SS:
      return Gate::Shutter;
    case Id::SM:
      return Gate::Writer;
    case Id::SY:
      // Only XERV3 firmware can lack the retry count.
      return protocol == Protocol::Xerv3 ? Gate::RetryFirm : Gate::None;
    default:
      return Gate::None;
  }
}

bool gate_open(Gate gate, std::string_view dip, std::string_view version) {
  switch (gate) {
    case Gate::None:
      return true;
    case Gate::Shutter:
      // dip[3] is the fourth character, switch 4: "11100000" closes the gate, while a report
      // shorter than 4 characters leaves it open.
      return dip.size() < 4 || dip[3] != '0';
    case Gate::Writer:
      return dip.size() < 5 || dip[4] != '0';
    case Gate::RetryFirm:
      // version[3] is the fourth character; only a '1' there closes the gate, and a version
      // shorter than 4 characters leaves it open.
      return version.size() < 4 || version[3] != '1';
  }
  // Reached only by a value outside the four enumerators, which counts as open.
  return true;
}

std::string_view gate_reason(Gate gate) {
  switch (gate) {
    case Gate::Shutter:
      return "the reader has no shutter (DIP switch 4 is 0)";
    case Gate::Writer:
      return "the reader cannot write (DIP switch 5 is 0)";
    case Gate::RetryFirm:
      return "the firmware has no retry count (version character 4 is 1)";
    case Gate::None:
      break;
  }
  // A gate with no reason, Gate::None included, gives an empty view.
  return {};
}

}  // namespace xtool::settings
