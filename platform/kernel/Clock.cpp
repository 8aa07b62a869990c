// The tick count comes from the backend's clock, so that a test's virtual clock drives timers
// and GetTickCount alike. Kept apart from the other system information so that a program that
// never asks the time does not need a backend.
#include "platform/api/windows.h"
#include "platform/backend/Backend.h"

DWORD GetTickCount(void)
{
    return win16::CurrentBackend().NowMs();
}

DWORD GetCurrentTime(void)
{
    return win16::CurrentBackend().NowMs();
}
