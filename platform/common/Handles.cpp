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

#include <array>
#include <cstdio>
#include <cstdlib>

namespace win16 {
namespace {

constexpr uint32_t kFirstHandle = 0x0100;
constexpr uint32_t kLastHandle = 0xFFFD;
constexpr uint32_t kCapacity = kLastHandle - kFirstHandle + 1;
constexpr int kKinds = static_cast<int>(HandleKind::Instance) + 1;

struct Slot {
    void* object = nullptr;
    HandleKind kind = HandleKind::Free;
};

struct Table {
    std::array<Slot, 0x10000> slots{};
    // Free handles in the order they will be handed out: a ring of kCapacity entries.
    std::array<uint16_t, kCapacity> freeRing{};
    uint32_t head = 0;
    uint32_t count = 0;
    std::array<int, kKinds> live{};

    Table()
    {
        for (uint32_t i = 0; i < kCapacity; ++i)
            freeRing[i] = static_cast<uint16_t>(kFirstHandle + i);
        count = kCapacity;
    }
};

Table& table()
{
    static Table* t = new Table;  // never destroyed: handles may be freed during static teardown
    return *t;
}

}  // namespace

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
    uint16_t h = t.freeRing[t.head];
    t.head = (t.head + 1) % kCapacity;
    --t.count;
    t.slots[h] = {object, kind};
    ++t.live[static_cast<int>(kind)];
    return h;
}

void* HandleObject(uint16_t handle, HandleKind kind)
{
    const Slot& s = table().slots[handle];
    return s.kind == kind && kind != HandleKind::Free ? s.object : nullptr;
}

HandleKind HandleKindOf(uint16_t handle)
{
    return table().slots[handle].kind;
}

void FreeHandle(uint16_t handle)
{
    Table& t = table();
    Slot& s = t.slots[handle];
    if (s.kind == HandleKind::Free)
        return;
    --t.live[static_cast<int>(s.kind)];
    s = {};
    t.freeRing[(t.head + t.count) % kCapacity] = handle;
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
