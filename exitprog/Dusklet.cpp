// Dusklet has no window: its entry only hands the argument text on.
#include "Dusklet.h"

INT16 PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, INT16)
{
    return DuskletMain(lpCmdLine);
}
