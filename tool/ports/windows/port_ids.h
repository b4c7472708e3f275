// The user and group numbers of the lister's Identity, which Windows does not decide by: only
// names for them, so that the header reads the same.
#pragma once

namespace xtool::ports {
using uid_t = unsigned;
using gid_t = unsigned;
}  // namespace xtool::ports
