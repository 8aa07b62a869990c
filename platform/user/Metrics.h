// System metrics and colours, and WIN.INI, which overrides them.
#pragma once

#include "platform/api/windows.h"

namespace win16::wm {

// Reads WIN.INI once and starts watching it.
void EnsureSettings();
// Looks whether WIN.INI changed (when it cannot be watched) at most every 250 ms.
void PollWinIni();
// Reads WIN.INI again now and tells the windows about changed sections.
void ReloadWinIni();
// A solid brush of a system colour that lives as long as the program.
HBRUSH SysColorBrush(INT16 index);
// A class background: a brush, or COLOR_x + 1 for a system colour's brush.
HBRUSH ResolveBrush(HBRUSH brush);

}  // namespace win16::wm
