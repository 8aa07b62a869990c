// What the test desktop needs of the window manager beyond the API.
#pragma once

#include <cstdint>

namespace win16::wm {

// The time the next timer comes due; false when there is none.
bool NextTimerDueForTest(uint32_t* due);
// Destroys every window that is left (the end of a test).
void DestroyAllWindowsForTest();
// Presents every surface's changes now.
void FlushForTest();

}  // namespace win16::wm
