// The credits panel of the About dialog: the window class "Bitmap".
#pragma once

#include "platform/framework/afxwin.h"

BOOL RegisterCreditsClass();
LRESULT CreditsFirstMsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
