#include "AsyncReply.h"

#include <X11/Xlibint.h>

#include <cstddef>
#include <cstring>

namespace win16::x11 {

// Xlib offers each reply that no caller waits for to its list of handlers, newest first, until
// one takes it; ours takes the reply of our own request's sequence number.
struct AsyncReply::Hook {
    _XAsyncHandler handler{};
    bool installed = false;

    static Bool Take(Display* dpy, xReply* rep, char* buf, int len, XPointer data)
    {
        auto* self = reinterpret_cast<AsyncReply*>(data);
        if (rep->generic.type != X_Reply || rep->generic.sequenceNumber != static_cast<CARD16>(self->serial_))
            return False;
        size_t extra = static_cast<size_t>(rep->generic.length) * 4;
        self->reply_.assign(sizeof(xReply) + extra, 0);
        xReply head;
        std::memcpy(self->reply_.data(),
                    _XGetAsyncReply(dpy, reinterpret_cast<char*>(&head), rep, buf, len, 0, False), sizeof(xReply));
        if (extra)
            _XGetAsyncData(dpy, reinterpret_cast<char*>(self->reply_.data()) + sizeof(xReply), buf, len,
                           sizeof(xReply), static_cast<int>(extra), static_cast<int>(extra));
        // Xlib goes on with the handler after ours, saved before it called us.
        self->hook_->Remove(dpy);
        self->state_ = State::Answered;
        if (self->onAnswer_)
            self->onAnswer_(*self);
        return True;
    }

    void Remove(Display* dpy)
    {
        if (installed)
            DeqAsyncHandler(dpy, &handler);
        installed = false;
    }
};

AsyncReply::AsyncReply() = default;

AsyncReply::~AsyncReply()
{
    Cancel();
}

// Installed before the request goes out: Xlib notes which requests may bring replies for the
// handlers when it sends them.
void AsyncReply::Ask(Display* d, unsigned long serial)
{
    Cancel();
    display_ = d;
    serial_ = serial;
    hook_ = std::make_unique<Hook>();
    hook_->handler.handler = Hook::Take;
    hook_->handler.data = reinterpret_cast<XPointer>(this);
    hook_->handler.next = d->async_handlers;
    d->async_handlers = &hook_->handler;
    hook_->installed = true;
    state_ = State::Asked;
}

void AsyncReply::Cancel()
{
    if (hook_ && display_)
        hook_->Remove(display_);
    hook_.reset();
    onAnswer_ = nullptr;
    reply_.clear();
    state_ = State::Idle;
}

bool AsyncReply::Wait()
{
    if (state_ == State::Asked) {
        XSync(display_, False);  // every reply before the sync's own has been read then
        if (state_ == State::Asked) {
            hook_->Remove(display_);
            state_ = State::Failed;
        }
    }
    return state_ == State::Answered;
}

// The request functions follow Xlib's own pattern: lock, queue, unlock, and let a display in
// synchronous mode (XSynchronize, for debugging) wait.
#define WIN16_SYNC_HANDLE(dpy) \
    if ((dpy)->synchandler)    \
    (dpy)->synchandler(dpy)

void AsyncReply::QueryExtension(Display* dpy, const char* name)
{
    LockDisplay(dpy);
    Ask(dpy, NextRequest(dpy));
    xQueryExtensionReq* req;
    GetReq(QueryExtension, req);
    const long n = static_cast<long>(std::strlen(name));
    req->nbytes = static_cast<CARD16>(n);
    req->length += static_cast<CARD16>((n + 3) >> 2);
    Data(dpy, name, n);
    UnlockDisplay(dpy);
    WIN16_SYNC_HANDLE(dpy);
}

void AsyncReply::GetWindowAttributes(Display* dpy, Window w)
{
    LockDisplay(dpy);
    Ask(dpy, NextRequest(dpy));
    xResourceReq* req;
    GetResReq(GetWindowAttributes, w, req);
    UnlockDisplay(dpy);
    WIN16_SYNC_HANDLE(dpy);
}

void AsyncReply::GetProperty(Display* dpy, Window w, Atom property, Atom type, uint32_t maxItems)
{
    LockDisplay(dpy);
    Ask(dpy, NextRequest(dpy));
    xGetPropertyReq* req;
    GetReq(GetProperty, req);
    req->window = static_cast<CARD32>(w);
    req->property = static_cast<CARD32>(property);
    req->type = static_cast<CARD32>(type);
    req->c_delete = xFalse;
    req->longOffset = 0;
    req->longLength = maxItems;
    UnlockDisplay(dpy);
    WIN16_SYNC_HANDLE(dpy);
}

void AsyncReply::GetInputFocus(Display* dpy, std::function<void(const AsyncReply&)> onAnswer)
{
    LockDisplay(dpy);
    Ask(dpy, NextRequest(dpy));
    onAnswer_ = std::move(onAnswer);
    xReq* req;
    GetEmptyReq(GetInputFocus, req);
    (void)req;
    UnlockDisplay(dpy);
    WIN16_SYNC_HANDLE(dpy);
}

uint32_t AsyncReply::Word(size_t offset) const
{
    // The server writes in the client's byte order.
    uint32_t v = 0;
    if (offset + 4 <= reply_.size())
        std::memcpy(&v, reply_.data() + offset, 4);
    return v;
}

bool AsyncReply::ExtensionPresent(int* opcode) const
{
    if (state_ != State::Answered || reply_.size() < sizeof(xQueryExtensionReply))
        return false;
    *opcode = reply_[offsetof(xQueryExtensionReply, major_opcode)];
    return reply_[offsetof(xQueryExtensionReply, present)] != 0;
}

unsigned long AsyncReply::AllEventMasks() const
{
    return state_ == State::Answered ? Word(offsetof(xGetWindowAttributesReply, allEventMasks)) : 0;
}

std::vector<long> AsyncReply::Items(Atom type) const
{
    std::vector<long> items;
    if (state_ != State::Answered || reply_.size() < sizeof(xGetPropertyReply) ||
        reply_[offsetof(xGetPropertyReply, format)] != 32 ||
        Word(offsetof(xGetPropertyReply, propertyType)) != type)
        return items;
    size_t count = Word(offsetof(xGetPropertyReply, nItems));
    size_t held = (reply_.size() - sizeof(xGetPropertyReply)) / 4;
    if (count > held)
        count = held;
    for (size_t i = 0; i < count; ++i)
        items.push_back(static_cast<long>(Word(sizeof(xGetPropertyReply) + 4 * i)));
    return items;
}

Window AsyncReply::Focus() const
{
    return state_ == State::Answered ? Word(offsetof(xGetInputFocusReply, focus)) : None;
}

}  // namespace win16::x11
