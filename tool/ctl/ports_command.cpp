// ports: the COM numbers this user can open, where each leads, and why the others cannot be
// opened (the tool's port finder, from the file system alone: nothing is opened), naming the
// programs that hold a port.
#include "commands.h"
#include "port_holders.h"
#include "port_list.h"

namespace xctl {

namespace {

using xtool::ports::Access;
using xtool::ports::PortEntry;

// Why an entry cannot be opened; empty for one that can.
std::string why_not(const PortEntry& e) {
  switch (e.access) {
    case Access::Ok:
      return {};
    case Access::NoPermission:
      if (e.group.empty() || e.group == "root")
        return "no permission (the device is the administrator's)";
      return "no permission: join the group " + e.group + ", then log in again";
    case Access::Missing:
      return "missing (the link leads to no device)";
    case Access::NotATerminal:
      return "not a serial port";
    case Access::InUse:
      return "in use by another program";
  }
  return {};
}

}  // namespace

int ports_command(const Context& ctx) {
  const xtool::ports::Folders folders = xtool::ports::default_folders();
  const std::vector<PortEntry> entries = xtool::ports::list_ports(folders);
  Json list = Json::array();
  std::string text;
  for (const PortEntry& e : entries) {
    std::string why = why_not(e);
    // A program that holds the device keeps this one out (or would take its answers).
    const std::vector<xtool::ports::Holder> holders = xtool::ports::holders_of(e.device);
    if (why.empty() && !holders.empty()) why = "held by " + xtool::ports::holders_text(holders);
    Json item{{"com", e.com}, {"path", e.path}, {"device", e.device}};
    if (!e.usb_id.empty()) item["usb_id"] = e.usb_id;
    item["can_open"] = why.empty();
    if (!why.empty()) item["why_not"] = why;
    if (!holders.empty()) {
      Json held = Json::array();
      for (const auto& h : holders) held.push_back(Json{{"pid", h.pid}, {"program", h.program}});
      item["held_by"] = held;
    }
    list.push_back(item);
    text += "COM" + std::to_string(e.com) + "  " + e.path;
    if (!e.device.empty() && e.device != e.path) text += " -> " + e.device;
    if (!e.usb_id.empty()) text += "  (" + e.usb_id + ")";
    text += "  " + (why.empty() ? std::string("can open") : why) + "\n";
  }
  if (ctx.out.json()) {
    ctx.out.document(Json{{"folder", folders.com_dir}, {"ports", list}});
  } else {
    ctx.out.text(text);
  }
  if (entries.empty()) ctx.out.note("no COM ports in " + folders.com_dir);
  return kDone;
}

}  // namespace xctl
