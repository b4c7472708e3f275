// The library a Windows test program is built for: xerv3com.dll, or xerv1.dll with WINE_XERV1.
#pragma once

#if defined(WINE_XERV1)
#include "xerv/xerv1.h"
#else
#include "xerv/xerv3com.h"
#endif

namespace xwine {

struct Library {
#if defined(WINE_XERV1)
  static constexpr const char* kName = "xerv1.dll";
  static constexpr const char* kOther = "xerv3com.dll";
  static constexpr const char* kProtocol = "xerv1";
  static int read_card() {
    return MagCard_Read(nullptr);
  }
#else
  static constexpr const char* kName = "xerv3com.dll";
  static constexpr const char* kOther = "xerv1.dll";
  static constexpr const char* kProtocol = "xerv3";
  static int read_card() {
    return MagCard_Read("C", nullptr);
  }
#endif
};

}  // namespace xwine
