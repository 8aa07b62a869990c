// The letters are compared exactly: only upper-case Q, R and B are requests, and the second
// character is looked at only after one of them.
#include "Dusklet.h"

namespace {

struct Request {
    char letter;
    DWORD code;  // for ExitWindows
    LPCSTR title;
    LPCSTR text;
};

const Request kRequests[] = {
    {'Q', 0, "Exit Windows", "This will end your windows session."},
    {'R', EW_RESTARTWINDOWS, "Restart Windows", "This will restart your windows session."},
    {'B', EW_REBOOTSYSTEM, "Reboot System", "This will reboot your system."},
};

}  // namespace

INT16 DuskletMain(LPSTR lpCmdLine)
{
    char c1 = lpCmdLine ? lpCmdLine[0] : '\0';
    for (const Request& request : kRequests) {
        if (c1 != request.letter)
            continue;
        char c2 = lpCmdLine[1];
        if (c2 == 'A' &&
            MessageBox(0, request.text, request.title, MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL)
            return 0;
        return ExitWindows(request.code, 0);
    }
    return ExitWindows(0, 0);
}
