// A window as the window manager keeps it, and the tree they form. The desktop window is the
// root; its children are the program's top-level windows, each of which owns a host surface and
// the pixels that it and its descendants draw into.
//
// The window manager, file by file: Window.cpp (creation, destruction), WindowTree.cpp and
// WindowData.cpp (questions and per-window data), WindowPos.cpp (geometry, z-order, showing),
// Paint.cpp (update and visible regions), Surfaces.cpp (host surfaces, presenting), Message.cpp
// and MessageLoop.cpp (the queue, GetMessage and the wait on the backend), Input.cpp,
// Keyboard.cpp and DropTarget.cpp (host input to messages), Activation.cpp (active window and
// focus), Timer.cpp, DefWindowProc.cpp, NonClient.cpp (frames, captions, the default hit test),
// MoveSize.cpp and DragOutline.cpp (the move and size loops), Metrics.cpp and WinIni.cpp,
// Cursor.cpp, CursorArt.cpp and Icon.cpp, Class.cpp, Rect.cpp. Start with MessageLoop.cpp.
//
// Coordinates: a window's rectangle and its client rectangle are kept in its parent's client
// coordinates (screen coordinates for top-level windows). "Surface coordinates" are relative to
// the top-left corner of the top-level window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/windows.h"
#include "platform/backend/Backend.h"
#include "platform/common/Handles.h"
#include "platform/common/Region.h"
#include "platform/gdi/GdiInternal.h"
#include "WindowClass.h"

namespace win16::wm {

struct Window {
    HWND hwnd = 0;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HINSTANCE instance = 0;
    Window* parent = nullptr;  // the desktop for top-level windows; null for the desktop
    Window* owner = nullptr;   // top-level windows only
    std::vector<Window*> children;  // the top of the z-order first
    UINT id = 0;     // child windows: the id given as hMenu
    HMENU menu = 0;  // top-level windows: the menu given as hMenu
    std::string text;
    IRect rect;    // window rectangle, parent client coordinates
    IRect client;  // client rectangle, parent client coordinates
    std::vector<uint8_t> extra;
    // Extra longs that hold a far-pointer token of the program's, kept while they hold it.
    std::vector<std::pair<INT16, LONG>> keptLongs;

    Region update;  // client coordinates
    bool erase = false;
    bool ncDirty = false;
    bool activeFrame = false;  // the frame is drawn active (WM_NCACTIVATE)

    bool iconic = false, zoomed = false;
    IRect restoreRect;  // the rectangle before minimizing or maximizing

    bool destroying = false;  // DestroyWindow has begun
    bool created = false;     // WM_NCCREATE accepted

    // Top-level windows.
    SurfaceId surfaceId = 0;
    std::unique_ptr<gdi::Surface> surface;
    bool surfaceShown = false;
    // Shown, but the host is told only once its first picture is whole (or kShowWaitMs on).
    bool surfaceShowPending = false;
    uint32_t surfaceShowSince = 0;
    bool surfaceTopmost = false;
    bool surfaceAcceptsDrops = false;
};

// Live windows by handle (the desktop included); nullptr for anything else. Inline: every
// message and every call of the API looks its window up, often more than once.
inline Window* Find(HWND hwnd)
{
    return hwnd ? HandleAs<Window>(hwnd, HandleKind::Window) : nullptr;
}
Window* Desktop();
inline bool IsTopLevel(const Window* w) { return w->parent && !w->parent->parent; }
Window* TopLevelOf(Window* w);
bool IsDescendant(const Window* ancestor, const Window* w);  // w itself counts

// Visible: WS_VISIBLE on the window and every ancestor. Drawable: visible, and its top-level
// window is not minimized (a minimized window's surface is hidden).
bool IsVisibleChain(const Window* w);
bool IsDrawable(const Window* w);
bool IsEnabledChain(const Window* w);

// Geometry.
POINT ParentClientOrigin(const Window* w);  // screen position of the parent's client origin
IRect ScreenRect(const Window* w);
IRect ScreenClient(const Window* w);
IRect SurfaceRect(const Window* w);    // surface coordinates
IRect SurfaceClient(const Window* w);
inline int ClientWidth(const Window* w) { return w->client.right - w->client.left; }
inline int ClientHeight(const Window* w) { return w->client.bottom - w->client.top; }

// The top-level windows, the top of the z-order first (a copy: callers may change the tree).
std::vector<HWND> TopLevelWindows();
// Every window of a subtree, parents before children, each level in z-order.
void CollectSubtree(Window* root, std::vector<HWND>* out);

// Sends a message straight to a window's procedure.
LRESULT Send(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);

// Window lifetime, for the rest of the window manager.
void DestroyAllWindows();
// Frees the memory of destroyed windows once no window procedure runs.
void CollectGarbage();

// Window rectangles of the API type.
inline RECT ToRECT(const IRect& r) { return RECT{INT16(r.left), INT16(r.top), INT16(r.right), INT16(r.bottom)}; }
inline IRect ToIRect(const RECT& r) { return IRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace win16::wm
