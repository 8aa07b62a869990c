// The standard cursors, drawn for the platform as rows of characters: 'X' black, '.' white,
// anything else transparent.
#pragma once

#include "platform/backend/Backend.h"

namespace win16::wm {

// The picture of a standard cursor (IDC_ARROW .. IDC_SIZENS as numbers); false for others.
bool StandardCursorImage(unsigned id, CursorImage* image);
CursorImage CursorFromRows(const char* const* rows, int count, int hotX, int hotY);

}  // namespace win16::wm
