// Windows tells no program which process holds a COM port open, and has no /proc to look in:
// no holders are named there, and the messages say only that the port is in use.
#include "port_holders.h"

namespace xtool::ports {

std::vector<Holder> holders_of(const std::string&, const std::string&) {
  return {};
}

std::vector<Holder> library_lock_holders(const std::string&, const std::string&) {
  return {};
}

}  // namespace xtool::ports
