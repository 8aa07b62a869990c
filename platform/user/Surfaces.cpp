// Top-level windows as host surfaces.
#include "Surfaces.h"

#include <strings.h>

#include "Paint.h"
#include "platform/gdi/GdiInternal.h"

namespace win16::wm {

namespace {

bool ClassIs(const Window* w, const char* name)
{
    return w->cls && strcasecmp(w->cls->name.c_str(), name) == 0;
}

SurfaceKind KindFor(const Window* w)
{
    if (ClassIs(w, "#32768") || ClassIs(w, "ComboLBox"))
        return SurfaceKind::PopupMenu;  // a menu, or a combo box's list dropped below it
    if (ClassIs(w, "#32770") || (w->exStyle & WS_EX_DLGMODALFRAME))
        return SurfaceKind::Dialog;
    if (w->owner && (w->style & WS_DLGFRAME) && !(w->style & WS_THICKFRAME))
        return SurfaceKind::Dialog;
    return SurfaceKind::Normal;
}

// An unowned popup top-level of the ordinary kind with no caption of its own draws its own frame
// and stays on the desktop (a tool bar, a launcher): the host should not list it as a task.
// Message boxes, dialogs and menus have captions, owners or kinds of their own.
bool IsAccessory(const Window* w, SurfaceKind kind)
{
    return kind == SurfaceKind::Normal && !w->owner && (w->style & WS_POPUP) &&
           (w->style & WS_CAPTION) != WS_CAPTION;
}

bool SubtreeAcceptsDrops(const Window* w)
{
    if (w->exStyle & WS_EX_ACCEPTFILES)
        return true;
    for (const Window* c : w->children)
        if (SubtreeAcceptsDrops(c))
            return true;
    return false;
}

// Where a top-level window's pixels are first made: the backend's own image of the window
// where it has one, so that the first frame is drawn where the host shows it from.
uint32_t* HostPixelsOf(void* window, int width, int height)
{
    return CurrentBackend().SurfacePixels(static_cast<Window*>(window)->surfaceId, width, height);
}

}  // namespace

void CreateTopSurface(Window* w)
{
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    SurfaceDesc d;
    d.x = w->rect.left;
    d.y = w->rect.top;
    d.width = width;
    d.height = height;
    d.kind = KindFor(w);
    d.topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    d.decorated = false;
    d.accessory = IsAccessory(w, d.kind);
    d.title = w->text;
    d.className = w->cls ? w->cls->name : std::string();
    d.transientFor = w->owner ? w->owner->surfaceId : 0;
    w->surfaceId = CurrentBackend().CreateSurface(d);
    w->surface = std::make_unique<gdi::Surface>();
    w->surface->MakePixelsWhenNeeded(HostPixelsOf, w);
    w->surface->resize(width, height);
    SyncSurfaceIcon(w);
    w->surfaceTopmost = d.topmost;
    w->surfaceShown = false;
    w->surfaceShowPending = false;
}

void SyncSurfaceIcon(Window* w)
{
    gdi::IconImage image;
    if (!w->surfaceId || !w->cls || !w->cls->icon || !gdi::IconToImage(w->cls->icon, &image))
        return;
    SurfaceIcon icon;
    icon.width = image.width;
    icon.height = image.height;
    icon.argb.resize(image.color.size());
    for (size_t i = 0; i < image.color.size(); ++i)
        icon.argb[i] = image.mask[i] ? 0 : 0xFF000000u | image.color[i];
    CurrentBackend().SetSurfaceIcon(w->surfaceId, icon);
}

void DestroyTopSurface(Window* w)
{
    // The surface goes before the host's image it may draw into.
    w->surface.reset();
    if (w->surfaceId)
        CurrentBackend().DestroySurface(w->surfaceId);
    w->surfaceId = 0;
    w->surfaceShown = false;
    w->surfaceShowPending = false;
}

void SyncSurfaceGeometry(Window* w)
{
    if (!w->surface)
        return;
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    w->surface->resize(width, height);
    CurrentBackend().ConfigureSurface(w->surfaceId, w->rect.left, w->rect.top, width, height);
}

void SyncSurfaceVisibility(Window* w)
{
    if (!w->surface)
        return;
    bool shown = (w->style & WS_VISIBLE) && !w->iconic;
    if (shown == w->surfaceShown)
        return;
    w->surfaceShown = shown;
    if (shown) {
        // A window put on the screen before it has painted shows the host's blank for a
        // moment, and a picture that builds up as its parts paint: it goes to the host whole,
        // from FlushPresents, and is shown with it.
        w->surface->dirty.add(IRect{0, 0, w->surface->width, w->surface->height});
        w->surfaceShowPending = true;
        w->surfaceShowSince = CurrentBackend().NowMs();
        return;
    }
    w->surface->dirty.clear();
    w->surfaceShowPending = false;
    CurrentBackend().ShowSurface(w->surfaceId, false);
}

namespace {

// A window that invalidates itself at every paint would otherwise never be shown.
constexpr uint32_t kShowWaitMs = 100;

void PresentDirty(Window* w, std::vector<Backend::Rect>& rects)
{
    gdi::Surface* s = w->surface.get();
    if (s->dirty.empty())
        return;
    Backend& backend = CurrentBackend();
    rects.clear();
    for (const IRect& r : s->dirty.rects())
        rects.push_back(Backend::Rect{r.left, r.top, r.right, r.bottom});
    s->dirty.clear();
    // A surface draws into the backend's own image where it has one: its first pixels are
    // made there (MakePixelsWhenNeeded), and after a change of size what it holds is copied
    // into an image of the new size once, at its next frame.
    if (!s->shared)
        s->UseHostPixels(backend.SurfacePixels(w->surfaceId, s->width, s->height));
    backend.Present(w->surfaceId, s->data(), s->width, s->height, s->width, rects.data(),
                    int(rects.size()));
}

void ShowPending(Window* w, std::vector<Backend::Rect>& rects)
{
    PresentDirty(w, rects);
    w->surfaceShowPending = false;
    CurrentBackend().ShowSurface(w->surfaceId, true);
}

}  // namespace

void ShowSurfaceNow(Window* w)
{
    if (w && w->surface && w->surfaceShowPending) {
        std::vector<Backend::Rect> rects;
        ShowPending(w, rects);
    }
}

void SyncSurfaceTopmost(Window* w)
{
    bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    if (!w->surfaceId || topmost == w->surfaceTopmost)
        return;
    w->surfaceTopmost = topmost;
    CurrentBackend().SetTopmost(w->surfaceId, topmost);
}

void SyncSurfaceTitle(Window* w)
{
    if (w->surfaceId)
        CurrentBackend().SetTitle(w->surfaceId, w->text);
}

void SyncSurfaceDrops(Window* w)
{
    bool accept = SubtreeAcceptsDrops(w);
    if (!w->surfaceId || accept == w->surfaceAcceptsDrops)
        return;
    w->surfaceAcceptsDrops = accept;
    CurrentBackend().SetAcceptDrops(w->surfaceId, accept);
}

void RaiseTopSurface(Window* w)
{
    if (w->surfaceId)
        CurrentBackend().RaiseSurface(w->surfaceId);
}

void FlushPresents()
{
    std::vector<Backend::Rect> rects;
    for (Window* w : Desktop()->children) {
        gdi::Surface* s = w->surface.get();
        if (!s)
            continue;
        if (!w->surfaceShown) {
            s->dirty.clear();
            continue;
        }
        if (!w->surfaceShowPending) {
            PresentDirty(w, rects);
            continue;
        }
        // Not yet on the screen: its picture goes to the host in one frame once nothing in it
        // is left to paint, and the host shows it with that picture.
        bool waited = int32_t(CurrentBackend().NowMs() - w->surfaceShowSince) >= int32_t(kShowWaitMs);
        if (waited || !FindWindowToPaint(w->hwnd))
            ShowPending(w, rects);
    }
}

void PresentWhole(SurfaceId id)
{
    if (Window* w = WindowOfSurface(id); w && w->surface)
        w->surface->dirty.add(IRect{0, 0, w->surface->width, w->surface->height});
}

Window* WindowOfSurface(SurfaceId id)
{
    if (!id)
        return nullptr;
    for (Window* w : Desktop()->children)
        if (w->surfaceId == id)
            return w;
    return nullptr;
}

}  // namespace win16::wm
