// What the start of a program (ProgramStart.cpp) and the test set-up (Program.cpp) share.
#pragma once

#include <string>

#include "../api/windows.h"

namespace win16 {

// SKIMBELL from C:\APPS\skimbell.exe or /home/ana/bin/SKIMBELL.EXE.
std::string ModuleNameOf(const std::string& path);
// A handle standing for the other process that runs the module, or 0 when none runs.
HINSTANCE PreviousInstanceHandle(bool running);

}  // namespace win16
