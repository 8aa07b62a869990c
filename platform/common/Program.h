// The running program as the platform sees it: its module, instance, command line, and the
// start-up that calls its WinMain. Also the seams that in-process tests use.
#pragma once

#include <string>

#include "../api/windows.h"

namespace win16 {

struct ProgramInfo {
    std::string hostExePath;    // /home/ana/bin/SKIMBELL.EXE
    std::string moduleDosPath;  // Z:\home\ana\bin\SKIMBELL.EXE (GetModuleFileName)
    std::string moduleName;     // SKIMBELL (upper case, no extension)
    HINSTANCE hInstance = 0;
    HINSTANCE hPrevInstance = 0;
    std::string cmdLine;        // the argument text after the program name
    INT16 cmdShow = SW_SHOWNORMAL;
};

ProgramInfo& Program();

// Test seams: give the in-process program another module file name (a DOS path), and say
// whether an instance of it already runs.
void SetModuleFileNameForTest(const char* dosPath);
void SetPrevInstanceForTest(bool running);

// The process entry of every program of the platform: installs the backend (X11, or headless
// when WIN16_BACKEND=headless), fills ProgramInfo, joins the session, calls WinMain and returns
// its result as the exit code. A missing display is one line on standard error and exit 1.
int RunProgram(int argc, char** argv);

// Called once before any other platform call in a process that does not go through RunProgram
// (tests): reads the environment ($WIN16_HOME) and sets up the instance handle.
void InitPlatformForTest();

}  // namespace win16
