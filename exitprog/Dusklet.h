// Dusklet ends the Windows session, restarts Windows or reboots the machine, as the first
// letter of its argument text asks, after a confirmation box when an "A" follows the letter.
#pragma once

#include "platform/api/windows.h"

// The whole program behind WinMain: reads the argument text, asks if told to, and returns the
// exit code (0 after Cancel, else what ExitWindows gave back).
INT16 DuskletMain(LPSTR lpCmdLine);
