// Popup menus on the screen (TrackPopupMenu): what the test desktop learns when one opens, and
// where its items are.
#pragma once

#include <functional>

#include "platform/api/windows.h"

namespace win16::user {

struct PopupMenuOpen {
    HWND popup;   // the menu's window, of class "#32768"
    HMENU menu;
    HWND owner;
    RECT rect;    // screen coordinates
};

// Called by TrackPopupMenu once the menu is shown, before its modal loop runs.
void SetPopupMenuObserver(std::function<void(const PopupMenuOpen&)> observer);

// The screen rectangle of the item at `pos` of an open popup menu window; false when there is
// no such item.
bool GetPopupMenuItemRect(HWND popup, int pos, RECT* rect);

}  // namespace win16::user
