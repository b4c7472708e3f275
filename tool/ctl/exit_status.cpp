/*
 * Maps the libraries' integer results onto xervctl's exit statuses, and onto a line of text that
 * begins with the code. The two functions do not call each other. exit_for sends every result of
 * 9000 or more to kUnavailable. result_text has words for only some of those codes and a general
 * phrase for the rest.
 */
#include "exit_status.h"

#include <cstdio>

namespace xctl {

Exit exit_for(int32_t result) {
  // This check comes before the switch, so every result from 9000 up counts as unavailable,
  // whether or not it has a name.
  if (result >= 9000) return kUnavailable;
  switch (result) {
    case 0:
      return kDone;
    case -1:
    case 905:
      return kIoError;
    case 900:
    case 901:
    case 902:
      return kUsage;
    case 903:
    case 904:
      return kNoAnswer;
    default:
      // Every value not listed above ends here, including negatives other than -1 and 0's
      // neighbours such as 1000.
      return kRefused;  // the reader's NG codes, DLE (907), 908, 909
  }
}

std::string result_text(int32_t result) {
  const std::string code = std::to_string(result) + ": ";
  switch (result) {
    case -1:
      return code + "no port open, or the line failed (I/O error): is the device still there?";
    case 900:
      return code + "the library refused a missing argument";
    case 901:
      return code + "the library refused an argument of the wrong length";
    case 902:
      return code + "the library refused an argument's value";
    case 903:
      return code + "the reader answered NAK three times: do both sides' frame formats match?";
    case 904:
      return code +
             "no complete answer in time: is the reader on, and do both sides' line "
             "settings match?";
    case 905:
      return code + "waiting for the answer failed";
    case 907:
      return code + "the reader refused the command (DLE)";
    case 908:
      return code + "the data return check came back different: check the line";
    case 909:
      return code + "the reader's answer was not understood";
    case 9000:
      return code + "a port is already open through this library, in this or another program";
    case 9002:
      return code + "no such port: check the COM number (xervctl ports lists them)";
    case 9004:
      return code + "too many open files";
    case 9005:
      return code +
             "permission denied, or another program holds the port (xervctl ports tells "
             "which)";
    case 9008:
      return code + "out of memory";
    case 9087:
      return code + "the system refused the port's parameters";
    default:
      break;
  }
  // Only codes the switch does not name get here. 9001 or 9003 gets this general phrase, while
  // 9000 was answered above.
  if (result > 9000) return code + "the port could not be opened";
  // Codes from 1 to 999 that are not named above are shown as NG codes, zero-padded to three
  // digits: 7 becomes "NG 007". Three digits and the terminator fit in the 8-byte buffer.
  if (result >= 1 && result <= 999) {
    char ng[8];
    std::snprintf(ng, sizeof ng, "%03d", static_cast<int>(result));
    return code + "the reader refused the command (NG " + ng + ")";
  }
  // 0, negatives other than -1, and 1000 to 8999 all end here.
  return code + "unknown result";
}

}  // namespace xctl
