// Which C++ object stands for a handle. A window has at most one permanent object (the one
// attached to it); any other handle the framework hands out as an object pointer (a window
// without an object, a device context, a selected-out GDI object, a submenu) gets a temporary
// wrapper that lives until the message loop next goes idle and never destroys its handle.
#pragma once

#include <cstddef>

#include "afxwin.h"

namespace win16::framework {

// Every message of a framework window asks for its object first: the last objects found stand
// in front of the map, one slot for each value of a handle's low bits. A slot is set when its
// window is attached or found, and cleared with the window's entry in the map.
struct RecentWindow {
    HWND hwnd = 0;
    CWnd* wnd = nullptr;
};
inline constexpr size_t kRecentWindows = 64;
extern RecentWindow g_recentWindows[kRecentWindows];
CWnd* FindPermanentWindow(HWND hwnd);  // the map, and the slot filled from it

// The object of a window found lately, or nullptr: then PermanentWindow asks the map.
inline CWnd* RecentPermanentWindow(HWND hwnd)
{
    const RecentWindow& recent = g_recentWindows[hwnd % kRecentWindows];
    return recent.hwnd == hwnd && hwnd ? recent.wnd : nullptr;
}

inline CWnd* PermanentWindow(HWND hwnd)
{
    CWnd* wnd = RecentPermanentWindow(hwnd);
    return wnd ? wnd : FindPermanentWindow(hwnd);
}
void AddPermanentWindow(HWND hwnd, CWnd* wnd);
void RemovePermanentWindow(HWND hwnd, const CWnd* wnd);  // only when wnd is the attached one

CWnd* TemporaryWindow(HWND hwnd);
CDC* TemporaryDC(HDC hdc);
// A wrapper of the class that fits the object's kind (CPen, CBrush, CFont, CBitmap).
CGdiObject* TemporaryGdiObject(HGDIOBJ obj);
CMenu* TemporaryMenu(HMENU menu);

// Frees every temporary wrapper (idle time of the message loop).
void DeleteTemporaryObjects();
size_t TemporaryObjectCount();

// The memory device contexts that CDC::CreateCompatibleDC made: only those does a CDC delete.
void NoteCreatedDC(HDC hdc);
bool ForgetCreatedDC(HDC hdc);  // true when it was one

}  // namespace win16::framework
