// The 32 x 32 icons of message boxes (MB_ICONSTOP, MB_ICONQUESTION, MB_ICONEXCLAMATION,
// MB_ICONINFORMATION), the platform's own artwork.
#pragma once

#include "platform/api/windows.h"

namespace win16::user {

inline constexpr int kMessageBoxIconSize = 32;

bool HasMessageBoxIcon(UINT style);
// Draws the icon that `style` names with its top-left at (x, y); false when it names none.
bool DrawMessageBoxIcon(HDC hdc, int x, int y, UINT style);

}  // namespace win16::user
