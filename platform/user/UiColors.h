// Colours of the user-interface pieces built on the window manager: message boxes take the
// program's dialog colours (the framework passes on what SetDialogBkColor was given), and the
// default answers to WM_CTLCOLOR come from the system colours.
#pragma once

#include "platform/api/windows.h"

namespace win16::user {

// The background and text colour of every message box the program shows from now on.
void SetMessageBoxColors(COLORREF back, COLORREF text);
// What message boxes use: the colours set above, else COLOR_WINDOW and COLOR_WINDOWTEXT.
COLORREF MessageBoxBackColor();
COLORREF MessageBoxTextColor();

// A solid brush of that colour that lives as long as the program (for WM_CTLCOLOR answers,
// which the caller must not delete). A handful of colours is the norm.
HBRUSH SharedBrush(COLORREF color);

// The default WM_CTLCOLOR answer: sets the DC's text and background colours and returns the
// brush for the type of control (CTLCOLOR_).
HBRUSH DefaultCtlColor(HDC hdc, UINT type);

// Sends WM_CTLCOLOR for `control` to its parent and returns the brush; falls back to the
// default answer when the parent gives none.
HBRUSH ControlColor(HWND control, HDC hdc, UINT type);

}  // namespace win16::user
