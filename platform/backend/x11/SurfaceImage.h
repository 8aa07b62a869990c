// The pixels of one surface on the host side: the last frame the platform presented, enlarged by
// the scale factor, in a shared-memory image where the server allows it (a plain XImage
// otherwise), and a copy of it on the server, a pixmap that is the window's background. The
// server repaints an uncovered part of the window from it by itself, so that the program is
// not woken for an Expose once it has presented a frame.
#pragma once

#include "ShmRequests.h"
#include "X11Context.h"

#include <deque>

namespace win16::x11 {

class SurfaceImage {
public:
    explicit SurfaceImage(X11Context& ctx) : ctx_(ctx) {}
    ~SurfaceImage() { Release(); }
    SurfaceImage(const SurfaceImage&) = delete;
    SurfaceImage& operator=(const SurfaceImage&) = delete;

    // Copies the changed rectangles (surface pixels, unscaled, half-open) of the frame and puts
    // them into the background pixmap and on the window. A frame of another size replaces the
    // image and the pixmap and puts all of it.
    // `holdForMap`: the window is not on the screen yet, and will be as soon as it is mapped
    // (no window manager takes the map): a whole frame is kept for PutHeld instead.
    void Update(Window window, GC gc, const uint32_t* pixels, int width, int height, int stride,
                const Backend::Rect* rects, int count, bool holdForMap = false);
    // Right after the map: the held frame goes straight onto the window. True when one was
    // held; the server has no copy of the picture then until KeepOnServer.
    bool PutHeld(Window window, GC gc);
    // The picture went onto the window only, and waits for its copy on the server.
    bool PictureDue() const { return pictureDue_; }
    // Makes the window's background from the current image (the pixels already on the window,
    // so nothing is repainted).
    void KeepOnServer(Window window, GC gc);
    // An Expose with this serial came from the map before the held frame's put, which covers it.
    bool CoveredByHeldPut(unsigned long serial) const
    {
        return heldPutSerial_ != 0 && static_cast<long>(serial - heldPutSerial_) < 0;
    }
    // Puts an area (window pixels, scaled) again from the kept image. False when there is none.
    bool Repaint(Window window, GC gc, int x, int y, int width, int height);
    bool HasPixels() const { return image_ != nullptr; }
    // The shared-memory image itself when the platform can draw into it as it is (scale 1,
    // 32-bit pixels laid out as 0x00RRGGBB, rows without gaps), made for this size; else null.
    uint32_t* DirectPixels(int width, int height);
    // The image's pixels still wait for their shared segment (MakeSegment).
    bool SegmentDue() const { return segmentDue_; }
    // Puts the pixels into a shared segment in place (their address stays) and attaches it;
    // false when the image stays plain from now on.
    bool MakeSegment();
    // The window's background holds its picture: the server repaints it without an Expose.
    bool ServerKeepsPicture() const { return pixmap_ != None; }
    // The server refused our segments after all: the pixels stay where they are, and are put
    // as a plain image from now on, the current frame again whole.
    void StopSharing(Window window, GC gc);
    void Release();
    // The server has read the pixels of every put of this image up to `serial` (a completion
    // event for `segment`; those of other images are ignored).
    void PutsRead(XID segment, unsigned long serial);

private:
    bool Allocate(int width, int height);
    bool AllocateShared(int scaledWidth, int scaledHeight);
    void Attach();
    void CopyRect(const uint32_t* pixels, int stride, int left, int top, int right, int bottom);
    void Put(Drawable target, GC gc, int x, int y, int width, int height);
    void AllocatePixmap(Window window);
    uint32_t HostPixel(uint32_t rgb) const;
    bool DirectLayout() const;
    // Waits until the server has read every put of pixels in the area (image pixels, scaled,
    // half-open) that is still pending, and returns at once when none is.
    void AwaitReads(int left, int top, int right, int bottom);
    bool Reading(int left, int top, int right, int bottom) const;

    X11Context& ctx_;
    XImage* image_ = nullptr;
    Pixmap pixmap_ = None;  // the window's background, image_'s size
    SharedSegment segment_;  // the pixels' memory, when it is a shared segment
    bool shared_ = false;    // and the server reads them from there once it has the segment
    bool attachDue_ = false; // which it is given after the image's first frame, put plainly
    bool segmentDue_ = false;  // the pixels are in memory of our own until then, mapped_ bytes
    size_t mapped_ = 0;
    // The shared puts the server may still be reading, oldest first: the pixels of each must
    // not change until its completion event comes.
    struct PendingRead {
        unsigned long serial;
        int left, top, right, bottom;  // image pixels, scaled
    };
    std::deque<PendingRead> reading_;
    bool direct_ = false;      // the platform draws into the image itself
    bool fresh_ = false;       // made for the platform to draw into: not yet put at all
    bool held_ = false;        // a whole frame waits for the window's map
    bool pictureDue_ = false;  // put on the window only: the background pixmap is still to come
    unsigned long heldPutSerial_ = 0;  // the request that put the held frame
    int width_ = 0, height_ = 0;  // unscaled
};

}  // namespace win16::x11
