// The texts of the profile menu items, the log and the line monitor: keys of the language file's
// Menu section, each with the English text it falls back to when the key is missing (the older
// sections fall back to "0"; these came later, and older language files lack them).
#pragma once

#include <QString>
#include <array>

struct WorkbenchText {
  const char* key;
  const char* english;
};

extern const std::array<WorkbenchText, 59> kWorkbenchTexts;
