#include "platform/api/windows.h"

INT16 PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR, INT16)
{
    return 0;
}
