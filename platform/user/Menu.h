// Menu objects behind HMENU handles: a list of items, each a command, a separator or a popup
// (a submenu of its own handle).
#pragma once

#include <string>
#include <vector>

#include "platform/api/windows.h"

namespace win16::user {

struct MenuItem {
    UINT id = 0;         // the command; 0 for separators and popups
    UINT flags = 0;      // MF_ state and kind bits (MF_GRAYED, MF_CHECKED, MF_POPUP ...)
    std::string text;    // with '&' marks; "\t" introduces the accelerator text
    HMENU popup = 0;     // the submenu of an MF_POPUP item
};

struct MenuObject {
    std::vector<MenuItem> items;
};

MenuObject* MenuOf(HMENU menu);
// The item that `item` names: a position with MF_BYPOSITION, else a command searched through
// the submenus too. `owner` receives the menu that holds it.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr);

}  // namespace win16::user
