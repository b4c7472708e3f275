/*
 * Turns a setting and its argument texts into one call of the dispatch layer's export and collects
 * the reply. query_setting sends no values, while set_setting sends the texts that set_arguments
 * splits from a value. Both go through run, which sizes the reply buffer from the setting table
 * and routes the transmission-range settings to the one range export with their track number.
 * Every other setting goes through call.
 */
#include "setting_calls.h"

#include <array>
#include <cstring>
#include <vector>

#include "setting_values.h"

namespace xtool::settings {

namespace {

// The arguments of one call: up to seven texts, or null pointers where a value is not given.
class Args {
 public:
  // Values beyond the seventh are ignored; given_ counts those converted, so any later index gives
  // the empty text.
  explicit Args(const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size() && i < texts_.size(); ++i) {
      texts_[i] = ToCString(values[i]);
      given_ = i + 1;
    }
  }
  // Argument i (from 0): the text, or the empty text where the query leaves it out.
  const char* operator[](std::size_t i) const { return i < given_ ? texts_[i].get() : ""; }

 private:
  std::array<CString, 7> texts_;
  std::size_t given_ = 0;
};

// Each case passes as many arguments as its export takes, and SP picks its export by protocol. The
// range settings reach kNotBound here, since run handles them before call.
int32_t call(Dispatch& d, Id id, const Args& a, char* out) {
  const bool xerv3 = d.xerv3();
  switch (id) {
    case Id::SH:
      return d.Xerv3_Card_Inst_End_Set(a[0], a[1], a[2], out);
    case Id::SS:
      return d.Shutter_Control_Set(a[0], out);
    case Id::SP:
      return xerv3 ? d.Xerv3_Power_ON_OFF_Operation_Setup(a[0], a[1], a[2], out)
                   : d.Xerv1_Power_ON_OFF_Operation_Setup(a[0], out);
    case Id::SM:
      return d.Write_Mode_Set(a[0], out);
    case Id::SY:
      return d.Xerv3_RetryActionCountSet(a[0], out);
    case Id::SB:
      return d.Xerv3_BUZ_Operation_setup(a[0], a[1], a[2], a[3], a[4], out);
    case Id::SL:
      return d.Xerv3_LED_Operation_setup(a[0], a[1], a[2], a[3], a[4], out);
    case Id::SG:
      return d.Xerv3_LEDBuzzerOperationTimingSet(a[0], out);
    case Id::SV:
      return d.BuzzerVolumeSet(a[0], out);
    case Id::SE:
      return d.Xerv3_Event_data_Set(a[0], out);
    case Id::SR:
      return d.Comm_Control_Set(a[0], a[1], a[2], a[3], a[4], a[5], a[6], out);
    case Id::SN:
      return d.Comm_Format_Set(a[0], a[1], a[2], a[3], a[4], a[5], a[6], out);
    case Id::SJ1:
    case Id::SJ2:
    case Id::SJ3:
    case Id::SJ4:
      break;
  }
  return kNotBound;
}

Reply run(Dispatch& d, Id id, const std::vector<std::string>& values, bool query) {
  // The size is the table's output_size, which includes the NUL; after the call the last byte is
  // forced to NUL so the copied text ends inside the buffer.
  std::vector<char> out(setting(id).output_size, '\0');
  Reply reply;
  const int track = range_track(id);
  if (track != 0) {
    // The range has no query form of its own: the track alone asks for that track's range.
    const CString t = ToCString(std::to_string(track));
    if (query) {
      reply.result = d.Xerv3_Read_Data_Send_Range_Set(t.get(), nullptr, nullptr, out.data());
    } else {
      const Args a(values);
      // In the set form a[0] is the track character set_arguments puts first; the track from the
      // id is sent instead, and only the start and end come from the values.
      reply.result = d.Xerv3_Read_Data_Send_Range_Set(t.get(), a[1], a[2], out.data());
    }
  } else {
    reply.result = call(d, id, Args(values), out.data());
  }
  out.back() = '\0';
  // value stays empty on any nonzero result.
  if (reply.result == 0) reply.value = out.data();
  return reply;
}

}  // namespace

Protocol protocol_of(const Dispatch& d) {
  return d.xerv3() ? Protocol::Xerv3 : Protocol::Xerv1;
}

Reply query_setting(Dispatch& d, Id id) {
  return run(d, id, {}, true);
}

Reply set_setting(Dispatch& d, Id id, std::string_view value) {
  return run(d, id, set_arguments(id, protocol_of(d), value), false);
}

}  // namespace xtool::settings
