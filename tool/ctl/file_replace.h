// Writing a file in one go: the text goes into a new file beside the target, which is renamed
// over the target once it is complete and on disk, so that a failed write never leaves half a
// file nor loses the old one. POSIX: mkstemp, fsync and rename; Windows: a new file of a unique
// name, FlushFileBuffers and MoveFileEx.
#pragma once

#include <string>

namespace xctl {

// True when `path` holds `text` now; false, with the system's reason in `why`, when the old
// file (if any) is left as it was.
bool replace_file(const std::string& path, const std::string& text, std::string& why);

}  // namespace xctl
