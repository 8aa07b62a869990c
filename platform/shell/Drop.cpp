// Files dropped on a window: the drop handle of WM_DROPFILES and the calls that read it.
// Accepting drops is the window's WS_EX_ACCEPTFILES style, which USER also tells the host of.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ShellInternal.h"
#include "platform/common/Handles.h"

namespace win16::shell {

namespace {

struct DropObject {
    POINT point;
    std::vector<std::string> paths;
};

DropObject* DropOf(HDROP drop)
{
    return HandleAs<DropObject>(drop, HandleKind::Drop);
}

}  // namespace

HDROP CreateDrop(POINT clientPoint, const std::vector<std::string>& dosPaths)
{
    return AllocHandle(HandleKind::Drop, new DropObject{clientPoint, dosPaths});
}

bool AcceptsDrops(HWND hwnd)
{
    return IsWindow(hwnd) && (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

}  // namespace win16::shell

using namespace win16;
using namespace win16::shell;

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    if (!IsWindow(hwnd))
        return;
    LONG ex = GetWindowLong(hwnd, GWL_EXSTYLE);
    SetWindowLong(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    DropObject* d = DropOf(drop);
    if (!d)
        return 0;
    if (index == 0xFFFF)
        return UINT(d->paths.size());
    if (index >= d->paths.size())
        return 0;
    const std::string& path = d->paths[index];
    if (!buffer)
        return UINT(path.size());
    if (size == 0)
        return 0;
    size_t n = std::min(path.size(), size_t(size - 1));
    while (n > 0 && n < path.size() && (uint8_t(path[n]) & 0xC0) == 0x80)
        n--;  // never half a UTF-8 sequence
    std::memcpy(buffer, path.data(), n);
    buffer[n] = 0;
    return UINT(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* pt)
{
    DropObject* d = DropOf(drop);
    if (!d)
        return FALSE;
    if (pt)
        *pt = d->point;
    // FIXME: the drop does not know its window's client size; only the left and top edges
    // of the client area are checked.
    return d->point.x >= 0 && d->point.y >= 0;
}

void DragFinish(HDROP drop)
{
    if (DropObject* d = DropOf(drop)) {
        FreeHandle(drop);
        delete d;
    }
}
