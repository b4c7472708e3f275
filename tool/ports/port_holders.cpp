/*
 * Formats holders as a comma-separated list of name and pid, in the vector's order.
 */
#include "port_holders.h"

namespace xtool::ports {

std::string holders_text(const std::vector<Holder>& holders) {
  std::string out;
  for (const Holder& h : holders) {
    if (!out.empty()) out += ", ";
    out += h.program + " (pid " + std::to_string(h.pid) + ")";
  }
  return out;
}

}  // namespace xtool::ports
