// Menus: made empty or loaded from the program's menu resources (items listed with their depth,
// the items of a popup following it one level deeper), and read and changed item by item.
#include "Menu.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/Resources.h"
#include "platform/common/Handles.h"

namespace win16::user {

MenuObject* MenuOf(HMENU menu)
{
    return HandleAs<MenuObject>(menu, HandleKind::Menu);
}

MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner)
{
    MenuObject* m = MenuOf(menu);
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        return &m->items[item];
    }
    for (MenuItem& it : m->items) {
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item) {
            if (owner)
                *owner = menu;
            return &it;
        }
    }
    for (MenuItem& it : m->items) {
        if (it.flags & MF_POPUP) {
            if (MenuItem* found = FindMenuItem(it.popup, item, flags, owner))
                return found;
        }
    }
    return nullptr;
}

namespace {

HMENU NewMenu()
{
    return AllocHandle(HandleKind::Menu, new MenuObject);
}

void Append(HMENU menu, UINT flags, UINT id, const char* text)
{
    MenuItem item;
    item.flags = flags & ~(MF_BYPOSITION | MF_INSERT);
    if (flags & MF_POPUP)
        item.popup = HMENU(id);
    else if (!(flags & MF_SEPARATOR))
        item.id = id;
    if (text && !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)))
        item.text = text;
    MenuOf(menu)->items.push_back(std::move(item));
}

}  // namespace
}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HMENU CreateMenu(void)
{
    return NewMenu();
}

HMENU CreatePopupMenu(void)
{
    return NewMenu();
}

BOOL DestroyMenu(HMENU menu)
{
    MenuObject* m = MenuOf(menu);
    if (!m)
        return FALSE;
    for (MenuItem& it : m->items)
        if (it.flags & MF_POPUP)
            DestroyMenu(it.popup);
    FreeHandle(menu);
    delete m;
    return TRUE;
}

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR name)
{
    (void)hInstance;
    const win16res::Menu* res = win16::FindMenu(name);
    if (!res)
        return 0;
    HMENU top = NewMenu();
    // levels[d] is the menu that receives the items of depth d.
    std::vector<HMENU> levels{top};
    for (size_t i = 0; i < res->count; ++i) {
        const win16res::MenuItem& item = res->items[i];
        size_t depth = item.depth;
        if (depth >= levels.size())
            depth = levels.size() - 1;
        levels.resize(depth + 1);
        if (item.flags & MF_POPUP) {
            HMENU sub = NewMenu();
            Append(levels[depth], item.flags, sub, item.text);
            levels.push_back(sub);
        } else {
            Append(levels[depth], item.flags, item.id, item.text);
        }
    }
    return top;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT idNewItem, LPCSTR text)
{
    if (!MenuOf(menu))
        return FALSE;
    if ((flags & MF_POPUP) && !MenuOf(HMENU(idNewItem)))
        return FALSE;
    Append(menu, flags, idNewItem, text);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, INT16 pos)
{
    MenuObject* m = MenuOf(menu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size())
        return 0;
    const MenuItem& it = m->items[size_t(pos)];
    return (it.flags & MF_POPUP) ? it.popup : 0;
}

INT16 GetMenuItemCount(HMENU menu)
{
    MenuObject* m = MenuOf(menu);
    return m ? INT16(m->items.size()) : INT16(-1);
}

UINT GetMenuItemID(HMENU menu, INT16 pos)
{
    MenuObject* m = MenuOf(menu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size())
        return UINT(-1);
    const MenuItem& it = m->items[size_t(pos)];
    return (it.flags & MF_POPUP) ? UINT(-1) : it.id;
}

INT16 GetMenuString(HMENU menu, UINT item, LPSTR buffer, INT16 maxCount, UINT flags)
{
    MenuItem* it = FindMenuItem(menu, item, flags);
    if (!it)
        return 0;
    if (!buffer || maxCount <= 0)
        return INT16(it->text.size());
    size_t n = std::min(it->text.size(), size_t(maxCount - 1));
    std::memcpy(buffer, it->text.data(), n);
    buffer[n] = 0;
    return INT16(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = FindMenuItem(menu, item, flags);
    if (!it)
        return UINT(-1);
    UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                              MF_MENUBREAK | MF_MENUBARBREAK | MF_HILITE | MF_BITMAP |
                              MF_OWNERDRAW);
    if (it->flags & MF_POPUP) {
        // A popup answers its item count in the high byte.
        int count = GetMenuItemCount(it->popup);
        return UINT(((count & 0xFF) << 8) | (state & 0xFF));
    }
    return state;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    MenuItem* it = FindMenuItem(menu, item, enable);
    if (!it)
        return BOOL(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return BOOL(old);
}

BOOL CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    MenuItem* it = FindMenuItem(menu, item, check);
    if (!it)
        return BOOL(-1);
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return BOOL(old);
}
