// The message catalogue: every message box of Skimbell goes through ShowMessage, with a string id
// whose text is the format, and the product name as the title.
#pragma once

#include "platform/framework/afxwin.h"

// String ids of the program's own messages (the launch failure codes are their own ids).
enum : UINT {
    IDS_NOICON = 1,
    IDS_READPRP = 4,
    IDS_SAVEPRP = 7,
    IDS_FREERESOURCES = 9,
    IDS_CREDITCOUNT = 17,
    IDS_NOTCOMPATIBLE = 18,
    IDS_CREDITFIRST = 22,
    IDS_WINDOWCREATION = 32,
    IDS_DRAWICON = 33,
    IDS_DELETEBUTTON = 34,
    IDS_OPENPRP = 36,
    IDS_BUTTONCREATION = 37,
    IDS_ALREADYRUNNING = 38,
    IDS_QUIT = 39,
    IDS_MAXBUTTONS = 41,
    IDS_ENDSESSION = 42,
    IDS_WRONGVERSION = 43,
    IDS_PATHTOOLONG = 44,
    IDS_TOOMANYBUTTONS = 45,
    IDS_SAVEINI = 46,
    IDS_ICONUNREADABLE = 47,
    IDS_TEXTTOOLONG = 48,
    IDS_DISKUNAVAILABLE = 1008,
    IDS_DISKFREE = 1009,
    IDS_NOCOPROCESSOR = 1010,
    IDS_COPROCESSOR = 1011,
    IDS_MEMORYFREE = 1012,
    IDS_PRODUCT = 57344,
};

// Formats string `id` with the arguments (wvsprintf rules, at most 128 characters) and shows it
// with `style`, owned by `owner` (none when null), titled "Skimbell". Returns the answer.
// The arguments go on through a C variable argument list; its last named parameter must keep
// its type when promoted, which the 16-bit style does not: it is passed on widened.
INT16 ShowMessageArgs(CWnd* owner, UINT id, unsigned style, ...);
template <typename... Args>
inline INT16 ShowMessage(CWnd* owner, UINT id, UINT style, Args... args)
{
    return ShowMessageArgs(owner, id, style, args...);
}
