/*
 * Implements each Dispatch method as a lambda handed to the runner. Routed calls choose the
 * XERV3COM or XERV1 table from CurrentModel each time, and fixed calls name their table. The card
 * store's reads take the runner's query path. The lambdas capture the arguments by reference, and
 * run() and query() return the call's result, so each call is made before the method returns.
 * xervctl's own exports come through ctl_, which only the three-argument constructor sets; without
 * it those methods return kNotBound and call nothing.
 */
#include "dispatch.h"

#include <cstring>

namespace xtool {

// The text is copied into a new buffer of size() + 1 bytes and ended with a zero; for example,
// "12" gives '1', '2', '\0'. memcpy is skipped for an empty text, whose data() may be null, so an
// empty text gives a one-byte buffer holding only the zero.
CString ToCString(std::string_view text) {
  CString copy(new char[text.size() + 1]);
  if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

std::string CardErrorText(int32_t code) {
  switch (code) {
    case 1: return "STX ERROR";
    case 2: return "ETX ERROR";
    case 3: return "PARITY ERROR";
    case 4: return "LRC ERROR";
    case 5: return "FORMAT ERROR";
    case 6: return "COMPARE ERROR";
    default: return "";
  }
}

// A call of the export `name` in the library CurrentModel chooses, through the runner.
#define XTOOL_ROUTED(name, ...)                                                          \
  runner_.run([&]() -> int32_t {                                                        \
    return xerv3() ? libs_.xerv3.name(__VA_ARGS__) : libs_.xerv1.name(__VA_ARGS__);     \
  })
// The named table is called whatever CurrentModel says; this serves the Xerv3_ and Xerv1_ methods.
#define XTOOL_FIXED(library, name, ...) \
  runner_.run([&]() -> int32_t { return libs_.library.name(__VA_ARGS__); })
// A routed query of the card store, which only copies what the library holds: through the
// runner's query path (at once, on the caller's thread).
#define XTOOL_ROUTED_QUERY(name, ...)                                                    \
  runner_.query([&]() -> int32_t {                                                      \
    return xerv3() ? libs_.xerv3.name(__VA_ARGS__) : libs_.xerv1.name(__VA_ARGS__);     \
  })

// xerv3() is read inside the lambda, so the library is chosen when the runner makes the call.
// Changing CurrentModel between calls changes where the next one goes.
int32_t Dispatch::rs_PortOpen(const char* port) { return XTOOL_ROUTED(rs_PortOpen, port); }
int32_t Dispatch::rs_PortClose() { return XTOOL_ROUTED(rs_PortClose); }
int32_t Dispatch::rs_CommSettings(const char* baud, const char* bits, const char* parity,
                                  const char* stop) {
  return XTOOL_ROUTED(rs_CommSettings, baud, bits, parity, stop);
}
int32_t Dispatch::rs_CommFormat_Set(const char* stx, const char* etx, const char* bcc,
                                    const char* us, const char* user_stx, const char* user_etx,
                                    const char* user_us) {
  return XTOOL_ROUTED(rs_CommFormat_Set, stx, etx, bcc, us, user_stx, user_etx, user_us);
}
int32_t Dispatch::Connection_Model_Setup(const uint32_t* code) {
  return XTOOL_ROUTED(Connection_Model_Setup, code);
}
int32_t Dispatch::Op_Prohibition() { return XTOOL_ROUTED(Op_Prohibition); }
int32_t Dispatch::Reset_Device() { return XTOOL_ROUTED(Reset_Device); }
int32_t Dispatch::Dipsw_Read(char* out) { return XTOOL_ROUTED(Dipsw_Read, out); }
int32_t Dispatch::ProgVersion_Read(char* out) { return XTOOL_ROUTED(ProgVersion_Read, out); }
// The query path makes the call at once on the caller's thread, or gives kBusy while a run() call
// is in progress. It never marks the runner busy or tells the observer.
int32_t Dispatch::GetStatus(int32_t* status) { return XTOOL_ROUTED_QUERY(GetStatus, status); }
int32_t Dispatch::GetCard_Result(int32_t* r1, int32_t* r2, int32_t* r3, int32_t* r4,
                                 int32_t* l1, int32_t* l2, int32_t* l3, int32_t* l4) {
  return XTOOL_ROUTED_QUERY(GetCard_Result, r1, r2, r3, r4, l1, l2, l3, l4);
}
int32_t Dispatch::GetTrkData(int track, int32_t* length, char* out) {
  // Each track has its own export. A track outside 1 to 4 calls nothing and returns kBusy, the
  // same -1 the libraries give for a failure.
  switch (track) {
    case 1: return XTOOL_ROUTED_QUERY(GetTrk1Data, length, out);
    case 2: return XTOOL_ROUTED_QUERY(GetTrk2Data, length, out);
    case 3: return XTOOL_ROUTED_QUERY(GetTrk3Data, length, out);
    case 4: return XTOOL_ROUTED_QUERY(GetTrk4Data, length, out);
    default: return kBusy;
  }
}
int32_t Dispatch::EE_Open() { return XTOOL_ROUTED(EE_Open); }
int32_t Dispatch::EE_Close() { return XTOOL_ROUTED(EE_Close); }
int32_t Dispatch::EE_Read(const char* address, char* out) {
  return XTOOL_ROUTED(EE_Read, address, out);
}
int32_t Dispatch::Comm_Control_Set(const char* p1, const char* p2, const char* p3,
                                   const char* p4, const char* p5, const char* p6,
                                   const char* p7, char* out) {
  return XTOOL_ROUTED(Comm_Control_Set, p1, p2, p3, p4, p5, p6, p7, out);
}
int32_t Dispatch::Comm_Format_Set(const char* p1, const char* p2, const char* p3, const char* p4,
                                  const char* p5, const char* p6, const char* p7, char* out) {
  return XTOOL_ROUTED(Comm_Format_Set, p1, p2, p3, p4, p5, p6, p7, out);
}
int32_t Dispatch::Shutter_Control_Set(const char* p1, char* out) {
  return XTOOL_ROUTED(Shutter_Control_Set, p1, out);
}
int32_t Dispatch::Write_Mode_Set(const char* p1, char* out) {
  return XTOOL_ROUTED(Write_Mode_Set, p1, out);
}
int32_t Dispatch::BuzzerVolumeSet(const char* p1, char* out) {
  return XTOOL_ROUTED(BuzzerVolumeSet, p1, out);
}

// CurrentModel is ignored here, so the call can reach either library whichever one the model
// routes to.
int32_t Dispatch::ProtocolChange(int selector) {
  return runner_.run([&]() -> int32_t {
    return selector == 0 ? libs_.xerv3.ProtocolChange() : libs_.xerv1.ProtocolChange();
  });
}

// MagCard_Read takes a mode and tracks in this table but a single selection in the XERV1 one (see
// Xerv1_MagCard_Read), so each has its own fixed method.
int32_t Dispatch::Xerv3_MagCard_Read(const char* mode, const char* tracks) {
  return XTOOL_FIXED(xerv3, MagCard_Read, mode, tracks);
}
int32_t Dispatch::Xerv3_Power_ON_OFF_Operation_Setup(const char* p1, const char* p2,
                                                     const char* p3, char* out) {
  return XTOOL_FIXED(xerv3, Power_ON_OFF_Operation_Setup, p1, p2, p3, out);
}
int32_t Dispatch::Xerv3_StatusCheck(const char* kind, char* out) {
  return XTOOL_FIXED(xerv3, StatusCheck, kind, out);
}
int32_t Dispatch::Xerv3_Card_Inst_End_Set(const char* p1, const char* p2, const char* p3,
                                          char* out) {
  return XTOOL_FIXED(xerv3, Card_Inst_End_Set, p1, p2, p3, out);
}
int32_t Dispatch::Xerv3_RetryActionCountSet(const char* p1, char* out) {
  return XTOOL_FIXED(xerv3, RetryActionCountSet, p1, out);
}
int32_t Dispatch::Xerv3_BUZ_Operation_setup(const char* p1, const char* p2, const char* p3,
                                            const char* p4, const char* p5, char* out) {
  return XTOOL_FIXED(xerv3, BUZ_Operation_setup, p1, p2, p3, p4, p5, out);
}
int32_t Dispatch::Xerv3_LED_Operation_setup(const char* p1, const char* p2, const char* p3,
                                            const char* p4, const char* p5, char* out) {
  return XTOOL_FIXED(xerv3, LED_Operation_setup, p1, p2, p3, p4, p5, out);
}
int32_t Dispatch::Xerv3_LEDBuzzerOperationTimingSet(const char* p1, char* out) {
  return XTOOL_FIXED(xerv3, LEDBuzzerOperationTimingSet, p1, out);
}
int32_t Dispatch::Xerv3_Read_Data_Send_Range_Set(const char* track, const char* start,
                                                 const char* end, char* out) {
  return XTOOL_FIXED(xerv3, Read_Data_Send_Range_Set, track, start, end, out);
}
// Unlike EE_Read, this always goes to XERV3COM, even when CurrentModel routes the calls to XERV1.
int32_t Dispatch::Xerv3_EE_Read(const char* address, char* out) {
  return XTOOL_FIXED(xerv3, EE_Read, address, out);
}
int32_t Dispatch::Xerv3_EE_Close() { return XTOOL_FIXED(xerv3, EE_Close); }

// Always the XERV1 table, even when CurrentModel is "XERV3".
int32_t Dispatch::Xerv1_MagCard_Read(const char* selection) {
  return XTOOL_FIXED(xerv1, MagCard_Read, selection);
}
int32_t Dispatch::Xerv1_Power_ON_OFF_Operation_Setup(const char* p1, char* out) {
  return XTOOL_FIXED(xerv1, Power_ON_OFF_Operation_Setup, p1, out);
}
int32_t Dispatch::Xerv1_DataReturn(const char* ten) {
  return XTOOL_FIXED(xerv1, DataReturn, ten);
}

int32_t Dispatch::GetEvent_Status(int32_t* e1, int32_t* e2, int32_t* e3) {
  // Without ctl_ the runner is never entered, so there is no busy state, no observer event and no
  // kBusy, only kNotBound (also -1).
  if (!ctl_) return kNotBound;
  return runner_.run([&]() -> int32_t {
    return xerv3() ? ctl_->xerv3.GetEvent_Status(e1, e2, e3)
                   : ctl_->xerv1.GetEvent_Status(e1, e2, e3);
  });
}
// Routed like GetEvent_Status, from ctl_'s tables instead of libs_.
int32_t Dispatch::GetError_Status(int32_t* e1, int32_t* e2, int32_t* e3) {
  if (!ctl_) return kNotBound;
  return runner_.run([&]() -> int32_t {
    return xerv3() ? ctl_->xerv3.GetError_Status(e1, e2, e3)
                   : ctl_->xerv1.GetError_Status(e1, e2, e3);
  });
}
// Always ctl_'s XERV3COM table, behind the same ctl_ check.
int32_t Dispatch::Xerv3_Event_data_Set(const char* p1, char* out) {
  if (!ctl_) return kNotBound;
  return runner_.run([&]() -> int32_t { return ctl_->xerv3.Event_data_Set(p1, out); });
}

}  // namespace xtool
