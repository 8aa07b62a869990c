// Between WIN.INI and the metrics it sets.
#pragma once

#include "platform/kernel/IniFile.h"

namespace win16::wm {

struct SettingsChange {
    bool frames = false;  // the sizing frame's width
    bool colors = false;
};

// Takes the values WIN.INI gives (defaults where it gives none) and says what changed.
SettingsChange ApplyWinIni(const IniFile& ini);
// Brings the windows in line with changed settings.
void ApplySettingsChange(const SettingsChange& change);
// Reads WIN.INI for the first time and starts watching it.
const IniFile& ReadWinIniAndWatch();

}  // namespace win16::wm
