// Host cursors made from the platform's cursor images, made once per distinct image: the
// platform sets the cursor on every pointer move.
#pragma once

#include "X11Context.h"

#include <cstdint>
#include <unordered_map>

namespace win16::x11 {

class CursorCache {
public:
    explicit CursorCache(X11Context& ctx) : ctx_(ctx) {}
    ~CursorCache();
    CursorCache(const CursorCache&) = delete;
    CursorCache& operator=(const CursorCache&) = delete;

    // The host cursor of an image (None for no image: the default arrow of the parent).
    Cursor Get(const CursorImage* image);

private:
    struct Entry {
        CursorImage image;
        Cursor cursor;
    };
    Cursor Make(const CursorImage& image);

    X11Context& ctx_;
    std::unordered_multimap<uint64_t, Entry> entries_;
    const CursorImage* lastImage_ = nullptr;
    uint64_t lastHash_ = 0;
    Cursor lastCursor_ = 0;
};

}  // namespace win16::x11
