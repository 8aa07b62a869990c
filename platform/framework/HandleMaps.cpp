#include "HandleMaps.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/common/FrameworkSupport.h"

namespace win16::framework {

namespace {

using framework_support::GdiKind;
using framework_support::GdiKindOf;

// Never destroyed: global objects (the application, static CWnds) still reach the maps while
// the program's static objects are torn down.
struct Maps {
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> windows;
    std::unordered_map<HDC, std::unique_ptr<CDC>> dcs;
    std::unordered_map<HGDIOBJ, std::pair<GdiKind, std::unique_ptr<CGdiObject>>> gdiObjects;
    std::vector<std::unique_ptr<CGdiObject>> retiredGdiObjects;  // their handle changed kind
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> menus;
    std::unordered_set<HDC> createdDCs;
};

Maps& maps()
{
    static Maps* m = new Maps;
    return *m;
}

std::unique_ptr<CGdiObject> MakeGdiWrapper(GdiKind kind)
{
    switch (kind) {
    case GdiKind::Pen: return std::make_unique<CPen>();
    case GdiKind::Brush: return std::make_unique<CBrush>();
    case GdiKind::Font: return std::make_unique<CFont>();
    case GdiKind::Bitmap: return std::make_unique<CBitmap>();
    default: return std::make_unique<CGdiObject>();
    }
}

}  // namespace

RecentWindow g_recentWindows[kRecentWindows];

namespace {

RecentWindow& RecentSlot(HWND hwnd)
{
    return g_recentWindows[hwnd % kRecentWindows];
}

}  // namespace

CWnd* FindPermanentWindow(HWND hwnd)
{
    auto& m = maps().permanent;
    auto it = m.find(hwnd);
    if (it == m.end())
        return nullptr;
    RecentSlot(hwnd) = {hwnd, it->second};
    return it->second;
}

void AddPermanentWindow(HWND hwnd, CWnd* wnd)
{
    maps().permanent[hwnd] = wnd;
    RecentSlot(hwnd) = {hwnd, wnd};
}

void RemovePermanentWindow(HWND hwnd, const CWnd* wnd)
{
    auto& m = maps().permanent;
    auto it = m.find(hwnd);
    if (it != m.end() && it->second == wnd) {
        m.erase(it);
        if (RecentSlot(hwnd).hwnd == hwnd)
            RecentSlot(hwnd) = {};
    }
}

CWnd* TemporaryWindow(HWND hwnd)
{
    auto& slot = maps().windows[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

CDC* TemporaryDC(HDC hdc)
{
    auto& slot = maps().dcs[hdc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = hdc;
    }
    return slot.get();
}

CGdiObject* TemporaryGdiObject(HGDIOBJ obj)
{
    Maps& m = maps();
    GdiKind kind = GdiKindOf(obj);
    auto& [slotKind, slot] = m.gdiObjects[obj];
    if (slot && slotKind != kind) {
        // A handle freed and handed out again for another kind of object since the last idle:
        // the old wrapper may still be in use, so it waits for the idle like the others.
        m.retiredGdiObjects.push_back(std::move(slot));
    }
    if (!slot) {
        slot = MakeGdiWrapper(kind);
        slot->m_hObject = obj;
        slotKind = kind;
    }
    return slot.get();
}

CMenu* TemporaryMenu(HMENU menu)
{
    auto& slot = maps().menus[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
    }
    return slot.get();
}

void DeleteTemporaryObjects()
{
    Maps& m = maps();
    // The wrappers let go of their handles first, so that their destructors free nothing.
    for (auto& [h, w] : m.windows)
        w->m_hWnd = 0;
    for (auto& [h, dc] : m.dcs)
        dc->m_hDC = 0;
    for (auto& [h, obj] : m.gdiObjects)
        obj.second->m_hObject = 0;
    for (auto& obj : m.retiredGdiObjects)
        obj->m_hObject = 0;
    for (auto& [h, menu] : m.menus)
        menu->m_hMenu = 0;
    m.windows.clear();
    m.dcs.clear();
    m.gdiObjects.clear();
    m.retiredGdiObjects.clear();
    m.menus.clear();
}

size_t TemporaryObjectCount()
{
    Maps& m = maps();
    return m.windows.size() + m.dcs.size() + m.gdiObjects.size() + m.retiredGdiObjects.size() +
           m.menus.size();
}

void NoteCreatedDC(HDC hdc)
{
    maps().createdDCs.insert(hdc);
}

bool ForgetCreatedDC(HDC hdc)
{
    return maps().createdDCs.erase(hdc) != 0;
}

}  // namespace win16::framework
