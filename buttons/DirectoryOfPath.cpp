#include <cstring>

#include "buttons/LaunchButton.h"

void DirectoryOfPath(char* dest, const char* source)
{
    char work[BUTTON_TEXT_SIZE];
    lstrcpyn(work, source, sizeof work);
    for (INT16 i = (INT16)lstrlen(work); i >= 0; --i) {
        if (work[i] == '\\') {
            work[i] = 0;
            break;
        }
        if (work[i] == ':') {
            // A drive's root keeps its backslash; there is always room: i < 127.
            if (i + 2 < (INT16)sizeof work) {
                work[i + 1] = '\\';
                work[i + 2] = 0;
            }
            break;
        }
    }
    lstrcpy(dest, work);
}

BOOL StoreButtonText(char* field, const char* text)
{
    if (std::strlen(text) > BUTTON_TEXT_SIZE - 1)
        return FALSE;
    lstrcpy(field, text);
    return TRUE;
}
