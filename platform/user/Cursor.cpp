// Cursors by handle, LoadCursor and SetCursor. The shape is handed to the backend for the
// surface the pointer is over, and again whenever the pointer moves to another one.
#include "Cursor.h"

#include <map>
#include <memory>

#include "CursorArt.h"
#include "platform/common/Handles.h"
#include "platform/kernel/Resources.h"

namespace win16::wm {

namespace {

struct CursorObject {
    CursorImage image;
    bool shared = false;  // a standard or resource cursor: DestroyCursor leaves it alone
};

struct CursorState {
    std::map<unsigned, HCURSOR> standard;
    std::map<const void*, HCURSOR> resources;
    HCURSOR current = 0;
    bool currentSet = false;
    SurfaceId surface = 0;
    HCURSOR shownCursor = 0;
    SurfaceId shownSurface = 0;
    bool shownValid = false;
};

CursorState& C()
{
    static auto* c = new CursorState;
    return *c;
}

HCURSOR MakeCursor(CursorImage image, bool shared)
{
    auto* obj = new CursorObject{std::move(image), shared};
    return AllocHandle(HandleKind::Cursor, obj);
}

HCURSOR Standard(unsigned id)
{
    CursorState& c = C();
    auto it = c.standard.find(id);
    if (it != c.standard.end())
        return it->second;
    CursorImage image;
    if (!StandardCursorImage(id, &image))
        return 0;
    HCURSOR h = MakeCursor(std::move(image), true);
    c.standard[id] = h;
    return h;
}

void Push()
{
    CursorState& c = C();
    if (!c.currentSet) {
        c.current = Standard(32512);
        c.currentSet = true;
    }
    if (!c.surface)
        return;
    if (c.shownValid && c.shownCursor == c.current && c.shownSurface == c.surface)
        return;
    c.shownValid = true;
    c.shownCursor = c.current;
    c.shownSurface = c.surface;
    CurrentBackend().SetCursor(c.surface, CursorImageOf(c.current));
}

}  // namespace

const CursorImage* CursorImageOf(HCURSOR cursor)
{
    auto* obj = HandleAs<CursorObject>(cursor, HandleKind::Cursor);
    return obj ? &obj->image : nullptr;
}

void CursorEntersSurface(SurfaceId surface)
{
    C().surface = surface;
    Push();
}

HCURSOR CurrentCursor()
{
    return C().currentSet ? C().current : Standard(32512);
}

HCURSOR CursorForHitTest(INT16 hit)
{
    switch (hit) {
    case HTLEFT: case HTRIGHT: return Standard(32644);
    case HTTOP: case HTBOTTOM: return Standard(32645);
    case HTTOPLEFT: case HTBOTTOMRIGHT: return Standard(32642);
    case HTTOPRIGHT: case HTBOTTOMLEFT: return Standard(32643);
    default: return Standard(32512);
    }
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR name)
{
    if (!name)
        return 0;
    if (hInstance) {
        if (const win16res::Cursor* res = FindCursor(name)) {
            CursorState& c = C();
            auto it = c.resources.find(res);
            if (it != c.resources.end())
                return it->second;
            CursorImage image;
            image.width = res->width;
            image.height = res->height;
            image.hotX = res->hotX;
            image.hotY = res->hotY;
            image.argb.assign(res->argb, res->argb + size_t(res->width) * res->height);
            HCURSOR h = MakeCursor(std::move(image), true);
            c.resources[res] = h;
            return h;
        }
    }
    // The standard cursors answer to their numbers whatever the instance.
    return IS_INTRESOURCE(name) ? Standard(unsigned(uintptr_t(name))) : 0;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& c = C();
    HCURSOR old = CurrentCursor();
    c.current = cursor;
    c.currentSet = true;
    Push();
    return old;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    auto* obj = HandleAs<CursorObject>(cursor, HandleKind::Cursor);
    if (!obj)
        return FALSE;
    if (obj->shared)
        return TRUE;
    if (C().current == cursor)
        C().current = 0;
    FreeHandle(cursor);
    delete obj;
    return TRUE;
}
