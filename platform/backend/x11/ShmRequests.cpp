#include "ShmRequests.h"

#include <X11/Xlibint.h>
#include <X11/extensions/shmproto.h>

namespace win16::x11 {

static_assert(kShmAttachMinor == X_ShmAttach);

namespace {

// Queues an extension request of `size` bytes, its minor code set; the display must be locked.
template <typename Request>
Request* Queue(Display* d, int opcode, int minor, size_t size)
{
    auto* req = static_cast<Request*>(_XGetRequest(d, static_cast<CARD8>(opcode), size));
    req->shmReqType = static_cast<CARD8>(minor);
    return req;
}

// What Xlib does after each request: a display in synchronous mode (XSynchronize, for
// debugging) waits for it here.
void Done(Display* d)
{
    UnlockDisplay(d);
    if (d->synchandler)
        d->synchandler(d);
}

}  // namespace

unsigned long ShmAttach(Display* d, int opcode, const SharedSegment& segment)
{
    LockDisplay(d);
    unsigned long serial = NextRequest(d);
    auto* req = Queue<xShmAttachReq>(d, opcode, X_ShmAttach, sz_xShmAttachReq);
    req->shmseg = static_cast<CARD32>(segment.id);
    req->shmid = static_cast<CARD32>(segment.shmid);
    req->readOnly = xFalse;
    Done(d);
    return serial;
}

void ShmDetach(Display* d, int opcode, const SharedSegment& segment)
{
    LockDisplay(d);
    auto* req = Queue<xShmDetachReq>(d, opcode, X_ShmDetach, sz_xShmDetachReq);
    req->shmseg = static_cast<CARD32>(segment.id);
    Done(d);
}

unsigned long ShmPutImage(Display* d, int opcode, Drawable target, GC gc, const XImage* image,
                          const SharedSegment& segment, int x, int y, int width, int height, bool notify)
{
    LockDisplay(d);
    FlushGC(d, gc);
    unsigned long serial = NextRequest(d);
    auto* req = Queue<xShmPutImageReq>(d, opcode, X_ShmPutImage, sz_xShmPutImageReq);
    req->drawable = static_cast<CARD32>(target);
    req->gc = static_cast<CARD32>(gc->gid);
    req->totalWidth = static_cast<CARD16>(image->width);
    req->totalHeight = static_cast<CARD16>(image->height);
    req->srcX = req->dstX = static_cast<INT16>(x);
    req->srcY = req->dstY = static_cast<INT16>(y);
    req->srcWidth = static_cast<CARD16>(width);
    req->srcHeight = static_cast<CARD16>(height);
    req->depth = static_cast<CARD8>(image->depth);
    req->format = static_cast<CARD8>(image->format);
    req->sendEvent = notify ? xTrue : xFalse;
    req->shmseg = static_cast<CARD32>(segment.id);
    req->offset = static_cast<CARD32>(image->data - segment.address);
    Done(d);
    return serial;
}

namespace {

// A completion as it sits in Xlib's queue: the fields every event has, then the segment.
struct CompletionEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Drawable drawable;
    XID shmseg;
};
static_assert(sizeof(CompletionEvent) <= sizeof(XEvent));

Bool WireToCompletion(Display* d, XEvent* out, xEvent* wire)
{
    const auto* in = reinterpret_cast<const xShmCompletionEvent*>(wire);
    auto* ev = reinterpret_cast<CompletionEvent*>(out);
    ev->type = in->type & 0x7F;
    ev->serial = _XSetLastRequestRead(d, reinterpret_cast<xGenericReply*>(wire));
    ev->send_event = (in->type & 0x80) != 0;
    ev->display = d;
    ev->drawable = in->drawable;
    ev->shmseg = in->shmseg;
    return True;
}

}  // namespace

void WatchShmCompletions(Display* d, int eventBase)
{
    XESetWireToEvent(d, eventBase + ShmCompletion, WireToCompletion);  // locks the display itself
}

bool ShmCompletionOf(const XEvent& ev, int eventBase, XID* segment, unsigned long* serial)
{
    if (ev.type != eventBase + ShmCompletion || ev.xany.send_event)
        return false;
    const auto& c = reinterpret_cast<const CompletionEvent&>(ev);
    *segment = c.shmseg;
    *serial = c.serial;
    return true;
}

}  // namespace win16::x11
