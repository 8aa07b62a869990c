#include "SurfaceImage.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace win16::x11 {

namespace {

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // Linux 5.14 and later
#endif

int ShiftOfMask(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

void SurfaceImage::Release()
{
    // The window keeps its own reference to its background until it is given another.
    if (pixmap_ != None)
        XFreePixmap(ctx_.display, pixmap_);
    pixmap_ = None;
    if (!image_)
        return;
    // The server handles the detach after the puts before it, and keeps the segment while it
    // has it attached: nothing needs to wait for the puts still pending.
    if (shared_ && !attachDue_)
        ShmDetach(ctx_.display, ctx_.shmOpcode, segment_);
    if (segment_.address) {
        image_->data = nullptr;  // not Xlib's to free
        shmdt(segment_.address);
        segment_ = {};
    } else if (mapped_) {
        munmap(image_->data, mapped_);
        image_->data = nullptr;
    }
    mapped_ = 0;
    held_ = false;
    pictureDue_ = false;
    heldPutSerial_ = 0;
    XDestroyImage(image_);  // frees the data malloc'ed for a plain image too
    image_ = nullptr;
    shared_ = false;
    attachDue_ = false;
    segmentDue_ = false;
    reading_.clear();
    direct_ = false;
    width_ = height_ = 0;
}

bool SurfaceImage::AllocateShared(int scaledWidth, int scaledHeight)
{
    XImage* image = XCreateImage(ctx_.display, ctx_.visual, ctx_.depth, ZPixmap, 0, nullptr,
                                 scaledWidth, scaledHeight, 32, 0);
    if (!image)
        return false;
    // The image's first frame goes over the connection (a server takes a new segment, and
    // first reads its pages, far more slowly than it takes the same pixels), and a new
    // segment's pages cost this process twice what plain memory costs: the pixels start in
    // memory of our own, as many pages as the segment's, which the segment replaces in place
    // once the frame is out (MakeSegment), so that whoever draws into them keeps their address.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * image->height;
    const size_t length = (bytes + page - 1) / page * page;
    void* pixels = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED) {
        XDestroyImage(image);
        return false;
    }
    // The platform draws every pixel of a new image: the kernel maps all its pages in one call
    // rather than one fault a page (a kernel without the call leaves them to the faults).
    madvise(pixels, length, kPopulateWrite);
    image->data = static_cast<char*>(pixels);
    image_ = image;
    mapped_ = length;
    shared_ = true;
    attachDue_ = true;
    segmentDue_ = true;
    return true;
}

bool SurfaceImage::MakeSegment()
{
    if (!segmentDue_ || !image_)
        return false;
    segmentDue_ = false;
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * image_->height;
    SharedSegment segment;
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    char* copy = segment.shmid < 0 ? reinterpret_cast<char*>(-1)
                                   : static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    char* address = reinterpret_cast<char*>(-1);
    if (copy != reinterpret_cast<char*>(-1)) {
        std::memcpy(copy, image_->data, bytes);
        // The segment's pages where the pixels were, the pixels already in them.
        address = static_cast<char*>(shmat(segment.shmid, image_->data, SHM_REMAP));
        shmdt(copy);
    }
    if (segment.shmid >= 0) {
        // Linux lets the server attach a segment already marked for removal while we hold it,
        // so it goes as soon as both sides let go.
        shmctl(segment.shmid, IPC_RMID, nullptr);
    }
    if (address == reinterpret_cast<char*>(-1)) {
        // The pixels stay in our own memory, put plainly.
        shared_ = false;
        attachDue_ = false;
        return false;
    }
    madvise(address, mapped_, kPopulateWrite);
    mapped_ = 0;
    segment.address = address;
    segment.id = XAllocID(ctx_.display);
    segment_ = segment;
    Attach();
    XFlush(ctx_.display);
    return true;
}

void SurfaceImage::Attach()
{
    attachDue_ = false;
    // Not waited for: a server that may not see our segments (on another machine) refuses the
    // attach with an error that comes a round trip later, and the backend then puts the
    // frames as plain images (StopSharing).
    ShmAttach(ctx_.display, ctx_.shmOpcode, segment_);
}

bool SurfaceImage::Allocate(int width, int height)
{
    Release();
    int s = ctx_.scale;
    if (ctx_.shm && AllocateShared(width * s, height * s)) {
        width_ = width;
        height_ = height;
        return true;
    }
    ctx_.shm = false;  // one refusal is enough to know
    XImage* image = XCreateImage(ctx_.display, ctx_.visual, ctx_.depth, ZPixmap, 0, nullptr,
                                 width * s, height * s, 32, 0);
    if (!image)
        return false;
    image->data = static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), image->height));
    if (!image->data) {
        XDestroyImage(image);
        return false;
    }
    image_ = image;
    width_ = width;
    height_ = height;
    return true;
}

uint32_t SurfaceImage::HostPixel(uint32_t rgb) const
{
    unsigned long rm = image_->red_mask, gm = image_->green_mask, bm = image_->blue_mask;
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    auto place = [](uint32_t v, unsigned long mask) -> uint32_t {
        int shift = ShiftOfMask(mask);
        unsigned long bits = mask >> shift;
        int width = 0;
        while (bits) {
            bits >>= 1;
            ++width;
        }
        uint32_t scaled = width >= 8 ? v << (width - 8) : v >> (8 - width);
        return static_cast<uint32_t>((static_cast<unsigned long>(scaled) << shift) & mask);
    };
    return place(r, rm) | place(g, gm) | place(b, bm);
}

uint32_t* SurfaceImage::DirectPixels(int width, int height)
{
    if (ctx_.scale != 1 || !ctx_.shm || width <= 0 || height <= 0)
        return nullptr;
    if (!image_ || width != width_ || height != height_ || !direct_) {
        if (!Allocate(width, height) || !shared_)
            return nullptr;
        if (!DirectLayout() || image_->bytes_per_line != width * 4)
            return nullptr;
        direct_ = true;
        fresh_ = true;
    }
    // The platform is about to draw anywhere in what the server may still be reading.
    AwaitReads(0, 0, image_->width, image_->height);
    return reinterpret_cast<uint32_t*>(image_->data);
}

bool SurfaceImage::DirectLayout() const
{
    return image_->bits_per_pixel == 32 && image_->red_mask == 0xFF0000 &&
           image_->green_mask == 0xFF00 && image_->blue_mask == 0xFF &&
           image_->byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst);
}

void SurfaceImage::CopyRect(const uint32_t* pixels, int stride, int left, int top, int right, int bottom)
{
    const int s = ctx_.scale;
    const bool direct = DirectLayout();
    for (int y = top; y < bottom; ++y) {
        const uint32_t* src = pixels + static_cast<size_t>(y) * stride;
        if (image_->bits_per_pixel == 32) {
            auto* dst = reinterpret_cast<uint32_t*>(image_->data + static_cast<size_t>(y * s) * image_->bytes_per_line) + left * s;
            for (int x = left; x < right; ++x) {
                uint32_t p = direct ? (src[x] & 0xFFFFFF) : HostPixel(src[x]);
                for (int k = 0; k < s; ++k)
                    *dst++ = p;
            }
        } else {
            for (int x = left; x < right; ++x)
                for (int k = 0; k < s; ++k)
                    XPutPixel(image_, x * s + k, y * s, HostPixel(src[x]));
        }
        const char* firstRow = image_->data + static_cast<size_t>(y * s) * image_->bytes_per_line +
                               static_cast<size_t>(left * s) * image_->bits_per_pixel / 8;
        size_t rowBytes = static_cast<size_t>((right - left) * s) * image_->bits_per_pixel / 8;
        for (int k = 1; k < s; ++k)
            std::memcpy(const_cast<char*>(firstRow) + static_cast<size_t>(k) * image_->bytes_per_line, firstRow, rowBytes);
    }
}

void SurfaceImage::Put(Drawable target, GC gc, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (shared_ && !attachDue_) {
        // Where the next frame is copied into the image it learns from the completion event
        // when it may; the platform drawing in place does not wait (see Update), and a rare
        // new image of its size waits with a round trip rather than wake the program at each
        // frame for an event.
        unsigned long serial = ShmPutImage(ctx_.display, ctx_.shmOpcode, target, gc, image_, segment_, x, y,
                                           width, height, !direct_);
        if (direct_)
            reading_.clear();  // the latest put stands for all: it is the one waited for
        reading_.push_back({serial, x, y, x + width, y + height});
    } else {
        // Xlib has written the pixels out by the time it returns: nothing is left pending.
        XPutImage(ctx_.display, target, gc, image_, x, y, x, y, width, height);
    }
}

void SurfaceImage::StopSharing(Window window, GC gc)
{
    if (!shared_)
        return;
    shared_ = false;
    attachDue_ = false;
    segmentDue_ = false;
    reading_.clear();  // the server could not read them
    if (pixmap_ != None) {
        Put(pixmap_, gc, 0, 0, image_->width, image_->height);
        XClearWindow(ctx_.display, window);
    } else {
        Put(window, gc, 0, 0, image_->width, image_->height);
    }
    XFlush(ctx_.display);
}

bool SurfaceImage::PutHeld(Window window, GC gc)
{
    if (!held_ || !image_)
        return false;
    held_ = false;
    heldPutSerial_ = NextRequest(ctx_.display);
    Put(window, gc, 0, 0, image_->width, image_->height);
    pictureDue_ = true;
    return true;
}

void SurfaceImage::KeepOnServer(Window window, GC gc)
{
    pictureDue_ = false;
    if (!image_ || pixmap_ != None)
        return;
    AllocatePixmap(window);
    if (pixmap_ == None)
        return;
    Put(pixmap_, gc, 0, 0, image_->width, image_->height);
    XSetWindowBackgroundPixmap(ctx_.display, window, pixmap_);
}

void SurfaceImage::AllocatePixmap(Window window)
{
    pixmap_ = XCreatePixmap(ctx_.display, window, static_cast<unsigned>(image_->width),
                            static_cast<unsigned>(image_->height), static_cast<unsigned>(ctx_.depth));
}

void SurfaceImage::Update(Window window, GC gc, const uint32_t* pixels, int width, int height,
                          int stride, const Backend::Rect* rects, int count, bool holdForMap)
{
    if (width <= 0 || height <= 0 || !pixels)
        return;
    bool whole = false;
    // Pixels the platform drew into the image itself need no copy.
    const bool inPlace = direct_ && pixels == reinterpret_cast<const uint32_t*>(image_->data);
    if (inPlace) {
        whole = fresh_;
    } else if (!image_ || width != width_ || height != height_) {
        if (!Allocate(width, height))
            return;
        whole = true;
    }
    fresh_ = false;
    const int s = ctx_.scale;
    // Each changed area goes into the pixmap, and from there (a copy inside the server) on the
    // window: clearing an area paints it with the background, and sends no event.
    auto show = [&](int x, int y, int w, int h) {
        if (pixmap_ == None) {
            Put(window, gc, x, y, w, h);
            return;
        }
        Put(pixmap_, gc, x, y, w, h);
        XClearArea(ctx_.display, window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), False);
    };
    if (whole && holdForMap && pixmap_ == None) {
        // The window's first picture goes on it at its map, straight: made into a background
        // first, the server would allocate the pixmap and paint the window from it as a tile
        // before the picture could be seen. The background follows (KeepOnServer).
        if (!inPlace) {
            AwaitReads(0, 0, width * s, height * s);
            CopyRect(pixels, stride, 0, 0, width, height);
        }
        held_ = true;
    } else if (held_) {
        // Changed again before the map: the whole image still goes at the map.
        if (!inPlace) {
            for (int i = 0; i < count; ++i) {
                int l = std::max(0, rects[i].left), t = std::max(0, rects[i].top);
                int r = std::min(width, rects[i].right), b = std::min(height, rects[i].bottom);
                if (l < r && t < b)
                    CopyRect(pixels, stride, l, t, r, b);
            }
        }
    } else if (whole) {
        AllocatePixmap(window);
        if (!inPlace) {
            AwaitReads(0, 0, width * s, height * s);
            CopyRect(pixels, stride, 0, 0, width, height);
        }
        if (pixmap_ != None) {
            // Filled before it becomes the background, so that the server never paints from
            // a pixmap of undefined pixels.
            Put(pixmap_, gc, 0, 0, width * s, height * s);
            XSetWindowBackgroundPixmap(ctx_.display, window, pixmap_);
            XClearWindow(ctx_.display, window);
        } else {
            Put(window, gc, 0, 0, width * s, height * s);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            int l = std::max(0, rects[i].left), t = std::max(0, rects[i].top);
            int r = std::min(width, rects[i].right), b = std::min(height, rects[i].bottom);
            if (l >= r || t >= b)
                continue;
            if (!inPlace) {
                // The server reads shared pixels when it gets to the put; they do not change
                // under it.
                AwaitReads(l * s, t * s, r * s, b * s);
                CopyRect(pixels, stride, l, t, r, b);
            }
            show(l * s, t * s, (r - l) * s, (b - t) * s);
        }
    }
    // Pixels drawn in place are not waited for: should the platform draw the next frame before
    // the server has read these, the server shows part of that frame a moment early, and the
    // frame's own present puts every pixel it changed again. The image is only let go after
    // a sync (Release).
    // The segment is made and goes to the server after the whole frame, and after the window's
    // showing (MakeSegment, from the backend's next look for work), so that it holds up neither.
    XFlush(ctx_.display);
}

bool SurfaceImage::Repaint(Window window, GC gc, int x, int y, int width, int height)
{
    if (!image_)
        return false;
    int l = std::max(0, x), t = std::max(0, y);
    int r = std::min(image_->width, x + width), b = std::min(image_->height, y + height);
    Put(window, gc, l, t, r - l, b - t);
    return true;
}

void SurfaceImage::PutsRead(XID segment, unsigned long serial)
{
    if (!shared_ || segment != segment_.id)
        return;
    // The server handles our requests in order: a put's completion tells of every put before.
    while (!reading_.empty() && reading_.front().serial <= serial)
        reading_.pop_front();
}

bool SurfaceImage::Reading(int left, int top, int right, int bottom) const
{
    for (const PendingRead& p : reading_)
        if (p.left < right && left < p.right && p.top < bottom && top < p.bottom)
            return true;
    return false;
}

namespace {

struct Completion {
    int eventBase;
    XID segment;
};

Bool IsCompletionOf(Display*, XEvent* ev, XPointer data)
{
    const auto* want = reinterpret_cast<const Completion*>(data);
    XID segment = 0;
    unsigned long serial = 0;
    return ShmCompletionOf(*ev, want->eventBase, &segment, &serial) && segment == want->segment;
}

// How long a put's completion is waited for before the server is asked directly (a round trip
// after which it has read every put before): the event of a put that failed never comes.
constexpr int kCompletionPatienceMs = 500;

}  // namespace

void SurfaceImage::AwaitReads(int left, int top, int right, int bottom)
{
    Display* d = ctx_.display;
    Completion want{ctx_.shmEventBase, segment_.id};
    if (direct_ && Reading(left, top, right, bottom)) {
        XSync(d, False);  // its puts send no completion
        reading_.clear();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCompletionPatienceMs);
    while (Reading(left, top, right, bottom)) {
        XEvent ev;
        // Takes our completions alone from the queue, reading what the server sent meanwhile,
        // and sends what is still buffered when there is none.
        if (XCheckIfEvent(d, &ev, IsCompletionOf, reinterpret_cast<XPointer>(&want))) {
            XID segment = 0;
            unsigned long serial = 0;
            ShmCompletionOf(ev, ctx_.shmEventBase, &segment, &serial);
            PutsRead(segment, serial);
            continue;
        }
        if (ShmAttachRefused()) {
            reading_.clear();  // the server never saw these pixels
            return;
        }
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline - std::chrono::steady_clock::now()).count();
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        if (remaining <= 0 || poll(&fd, 1, static_cast<int>(remaining)) == 0) {
            XSync(d, False);
            reading_.clear();
            return;
        }
    }
}

}  // namespace win16::x11
