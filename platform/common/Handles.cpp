// The handle table. Freed handles go to the back of a queue and new ones come from its front, so
// a handle that was just freed is the last to be handed out again: a program that keeps a stale
// handle finds it refused for a long while instead of naming some newer object.
//
// Values below 0x100 are never handed out: Windows gives small numbers other meanings where a
// handle is expected (1 from ExtractIcon for "not an icon file", HWND_BOTTOM, a class background
// of COLOR_x + 1), and so are 0xFFFE and 0xFFFF (HWND_NOTOPMOST, HWND_TOPMOST).
//
// The platform runs each program on one thread, so the table takes no lock.
#include "Handles.h"
#include "FrameworkSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

namespace win16 {
namespace {

constexpr uint32_t kFirstHandle = 0x0100;
constexpr uint32_t kLastHandle = 0xFFFD;
constexpr uint32_t kCapacity = kLastHandle - kFirstHandle + 1;
constexpr int kKinds = static_cast<int>(HandleKind::Instance) + 1;

// The queue of free handles is implicit at first: every value from kFirstHandle up, in order,
// is free, and `fresh` is the first of them not yet handed out; handles freed since wait in
// `freed` and are handed out only once no fresh one is left. The slots grow with the largest
// handle handed out, so a program holding few handles has a small table.
struct Table {
    std::vector<void*> objects;
    std::vector<HandleKind> kinds;
    uint32_t fresh = kFirstHandle;
    std::deque<uint16_t> freed;
    uint32_t count = kCapacity;  // free handles
    std::array<int, kKinds> live{};
};

// Never destroyed: handles may be freed during static teardown. A plain pointer rather than a
// function's static, whose guard every look-up would pass through.
Table* theTable = nullptr;

inline Table& table()
{
    if (!theTable) [[unlikely]]
        theTable = new Table;
    return *theTable;
}

}  // namespace

HandleSlots g_handleSlots;

uint16_t AllocHandle(HandleKind kind, void* object)
{
    Table& t = table();
    if (kind == HandleKind::Free) {
        std::fprintf(stderr, "win16: a handle of kind Free was asked for\n");
        std::abort();
    }
    if (t.count == 0) {
        std::fprintf(stderr, "win16: all %u handles are in use\n", kCapacity);
        std::abort();
    }
    uint16_t h;
    if (t.fresh <= kLastHandle) {
        h = static_cast<uint16_t>(t.fresh++);
    } else {
        h = t.freed.front();
        t.freed.pop_front();
    }
    --t.count;
    if (h >= t.objects.size()) {
        // Grown by half again at a time, not one slot per new handle: a program's start hands
        // out handles one after another by the hundred.
        const size_t slots = std::min<size_t>(std::max<size_t>(h + 1u, t.objects.size() * 3 / 2),
                                              kLastHandle + 1u);
        t.objects.resize(slots, nullptr);
        t.kinds.resize(slots, HandleKind::Free);
        g_handleSlots = {t.objects.data(), t.kinds.data(), uint32_t(t.objects.size())};
    }
    t.objects[h] = object;
    t.kinds[h] = kind;
    ++t.live[static_cast<int>(kind)];
    return h;
}

void FreeHandle(uint16_t handle)
{
    Table& t = table();
    if (handle >= t.kinds.size() || t.kinds[handle] == HandleKind::Free)
        return;
    --t.live[static_cast<int>(t.kinds[handle])];
    t.kinds[handle] = HandleKind::Free;
    t.objects[handle] = nullptr;
    t.freed.push_back(handle);
    ++t.count;
}

int LiveHandles(HandleKind kind)
{
    return kind == HandleKind::Free ? static_cast<int>(table().count) : table().live[static_cast<int>(kind)];
}

int HandleCapacity()
{
    return static_cast<int>(kCapacity);
}

}  // namespace win16

win16::framework_support::GdiKind win16::framework_support::GdiKindOf(HGDIOBJ obj)
{
    switch (win16::HandleKindOf(obj)) {
    case HandleKind::Pen: return GdiKind::Pen;
    case HandleKind::Brush: return GdiKind::Brush;
    case HandleKind::Font: return GdiKind::Font;
    case HandleKind::Bitmap: return GdiKind::Bitmap;
    case HandleKind::Region: return GdiKind::Region;
    case HandleKind::Palette: return GdiKind::Palette;
    default: return GdiKind::None;
    }
}
