// The pixels of one surface on the host side: the last frame the platform presented, enlarged by
// the scale factor, in a shared-memory image where the server allows it (a plain XImage
// otherwise). Kept so that an Expose is answered without asking the platform to draw again.
#pragma once

#include "X11Context.h"

#include <X11/extensions/XShm.h>

namespace win16::x11 {

class SurfaceImage {
public:
    explicit SurfaceImage(X11Context& ctx) : ctx_(ctx) {}
    ~SurfaceImage() { Release(); }
    SurfaceImage(const SurfaceImage&) = delete;
    SurfaceImage& operator=(const SurfaceImage&) = delete;

    // Copies the changed rectangles (surface pixels, unscaled, half-open) of the frame and puts
    // them on the window. A frame of another size replaces the image and puts all of it.
    void Update(Window window, GC gc, const uint32_t* pixels, int width, int height, int stride,
                const Backend::Rect* rects, int count);
    // Puts an area (window pixels, scaled) again from the kept image. False when there is none.
    bool Repaint(Window window, GC gc, int x, int y, int width, int height);
    bool HasPixels() const { return image_ != nullptr; }
    void Release();

private:
    bool Allocate(int width, int height);
    bool AllocateShared(int scaledWidth, int scaledHeight);
    void CopyRect(const uint32_t* pixels, int stride, int left, int top, int right, int bottom);
    void Put(Window window, GC gc, int x, int y, int width, int height);
    uint32_t HostPixel(uint32_t rgb) const;

    X11Context& ctx_;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool shared_ = false;
    bool putPending_ = false;  // the server may still read the shared pixels
    int width_ = 0, height_ = 0;  // unscaled
};

}  // namespace win16::x11
