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

    // Xlib (on XCB) hands over the whole reply, read into `buf`; `len` is how much of it there
    // is. Only those bytes are looked at, however long the reply says it is.
    static Bool Take(Display* dpy, xReply* rep, char* buf, int len, XPointer data)
    {
        auto* self = reinterpret_cast<AsyncReply*>(data);
        if (rep->generic.type != X_Reply || rep->generic.sequenceNumber != static_cast<CARD16>(self->serial_))
            return False;
        self->reply_ = ReplyBytes::Take(reinterpret_cast<const uint8_t*>(buf), len > 0 ? static_cast<size_t>(len) : 0,
                                        self->limit_);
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
void AsyncReply::Ask(Display* d, unsigned long serial, size_t limit)
{
    Cancel();
    display_ = d;
    serial_ = serial;
    limit_ = limit;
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
    reply_ = {};
    state_ = State::Idle;
}

bool AsyncReply::Wait()
{
    if (state_ == State::Asked)
        XEventsQueued(display_, QueuedAfterReading);  // a reply already come is taken now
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

namespace {

// A request that carries a name after its fixed part (QueryExtension, InternAtom): the name's
// length, and its bytes, padded to whole words.
template <typename Request>
void PutName(Display* dpy, Request* req, const char* name)
{
    const long n = static_cast<long>(std::strlen(name));
    req->nbytes = static_cast<CARD16>(n);
    req->length += static_cast<CARD16>((n + 3) >> 2);
    Data(dpy, name, n);
}

}  // namespace

void AsyncReply::QueryExtension(Display* dpy, const char* name)
{
    LockDisplay(dpy);
    Ask(dpy, NextRequest(dpy), sizeof(xQueryExtensionReply));
    xQueryExtensionReq* req;
    GetReq(QueryExtension, req);
    PutName(dpy, req, name);
    UnlockDisplay(dpy);
    WIN16_SYNC_HANDLE(dpy);
}

void AsyncReply::GetWindowAttributes(Display* dpy, Window w)
{
    LockDisplay(dpy);
    Ask(dpy, NextRequest(dpy), sizeof(xGetWindowAttributesReply));
    xResourceReq* req;
    GetResReq(GetWindowAttributes, w, req);
    UnlockDisplay(dpy);
    WIN16_SYNC_HANDLE(dpy);
}

void AsyncReply::GetProperty(Display* dpy, Window w, Atom property, Atom type, uint32_t maxItems)
{
    LockDisplay(dpy);
    Ask(dpy, NextRequest(dpy), ReplyBytes::PropertyLimit(maxItems));
    maxItems_ = maxItems;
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
    Ask(dpy, NextRequest(dpy), sizeof(xGetInputFocusReply));
    onAnswer_ = std::move(onAnswer);
    xReq* req;
    GetEmptyReq(GetInputFocus, req);
    (void)req;
    UnlockDisplay(dpy);
    WIN16_SYNC_HANDLE(dpy);
}

// The layouts ReplyBytes reads by are those Xlib declares.
static_assert(ReplyBytes::kFixed == sizeof(xReply));
static_assert(ReplyBytes::kPresent == offsetof(xQueryExtensionReply, present));
static_assert(ReplyBytes::kMajorOpcode == offsetof(xQueryExtensionReply, major_opcode));
static_assert(ReplyBytes::kFirstEvent == offsetof(xQueryExtensionReply, first_event));
static_assert(ReplyBytes::kAllEventMasks == offsetof(xGetWindowAttributesReply, allEventMasks));
static_assert(ReplyBytes::kFormat == offsetof(xGetPropertyReply, format));
static_assert(ReplyBytes::kPropertyType == offsetof(xGetPropertyReply, propertyType));
static_assert(ReplyBytes::kItemCount == offsetof(xGetPropertyReply, nItems));
static_assert(ReplyBytes::kFixed == sizeof(xGetPropertyReply));
static_assert(ReplyBytes::kFocus == offsetof(xGetInputFocusReply, focus));
static_assert(ReplyBytes::kAtom == offsetof(xInternAtomReply, atom));

void AsyncReply::InternAtom(Display* dpy, const char* name)
{
    LockDisplay(dpy);
    Ask(dpy, NextRequest(dpy), sizeof(xInternAtomReply));
    xInternAtomReq* req;
    GetReq(InternAtom, req);
    req->onlyIfExists = xFalse;
    PutName(dpy, req, name);
    UnlockDisplay(dpy);
    WIN16_SYNC_HANDLE(dpy);
}

bool AsyncReply::ExtensionPresent(int* opcode, int* firstEvent) const
{
    return state_ == State::Answered && reply_.ExtensionPresent(opcode, firstEvent);
}

unsigned long AsyncReply::AllEventMasks() const
{
    return state_ == State::Answered ? reply_.AllEventMasks() : 0;
}

std::vector<long> AsyncReply::Items(Atom type) const
{
    if (state_ != State::Answered || type > 0xFFFFFFFFul)
        return {};
    return reply_.Items(static_cast<uint32_t>(type), maxItems_);
}

Window AsyncReply::Focus() const
{
    return state_ == State::Answered ? reply_.Focus() : None;
}

Atom AsyncReply::AtomValue() const
{
    return state_ == State::Answered ? reply_.AtomValue() : None;
}

void AtomQuestions::Ask(Display* d, Atoms* atoms, bool late)
{
    Cancel();
    auto ask = [&](const char* name, Atom* slot) {
        questions_.push_back(std::make_unique<AsyncReply>());
        questions_.back()->InternAtom(d, name);
        slots_.push_back(slot);
    };
#define WIN16_X11_ASK_ATOM(name) ask(#name, &atoms->name);
    if (late) {
        WIN16_X11_ATOMS_LATE(WIN16_X11_ASK_ATOM)
        ask("text/uri-list", &atoms->textUriList);
    } else {
        WIN16_X11_ATOMS_EARLY(WIN16_X11_ASK_ATOM)
    }
#undef WIN16_X11_ASK_ATOM
}

void AtomQuestions::Settle()
{
    // The first Wait that finds its reply missing makes the round trip that brings them all.
    for (size_t i = 0; i < questions_.size(); ++i) {
        questions_[i]->Wait();
        *slots_[i] = questions_[i]->AtomValue();
    }
    questions_.clear();
    slots_.clear();
}

void AtomQuestions::Cancel()
{
    for (auto& q : questions_)
        q->Cancel();
    questions_.clear();
    slots_.clear();
}

}  // namespace win16::x11
