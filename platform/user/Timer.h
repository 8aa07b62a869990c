// Timers on the backend's clock.
#pragma once

#include <cstdint>

#include "platform/api/windows.h"

namespace win16::wm {

// The time the next timer comes due; false when there is none.
bool NextTimerDue(uint32_t* due);
// A WM_TIMER for the earliest due timer passing the filter; with remove, it is rescheduled.
bool TakeTimerMessage(MSG* msg, HWND filter, bool remove);
void KillWindowTimers(HWND hwnd);
TIMERPROC TimerProcOf(HWND hwnd, UINT id);

}  // namespace win16::wm
