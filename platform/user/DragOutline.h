// The rectangle that shows where a window will go while the user drags or sizes it: four thin
// host surfaces above everything, in a grey half-tone, so that nothing of the program's own
// pixels has to be drawn over and restored.
#pragma once

#include <array>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/common/Region.h"

namespace win16::wm {

class DragOutline {
public:
    explicit DragOutline(int thickness) : thickness_(thickness < 1 ? 1 : thickness) {}
    ~DragOutline();
    DragOutline(const DragOutline&) = delete;
    DragOutline& operator=(const DragOutline&) = delete;

    void Show(const IRect& screenRect);  // shows or moves it
    void Hide();

private:
    void Place(int side, const IRect& r);

    int thickness_;
    bool shown_ = false;
    std::array<SurfaceId, 4> surfaces_{};
    std::array<IRect, 4> places_{};
};

}  // namespace win16::wm
