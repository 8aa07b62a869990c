// One table of 16-bit handles for every kind of object the API hands out (windows, GDI objects,
// global memory, menus, ...), so that a handle keeps its Windows 3.1 width wherever a program
// stores it, and a handle of the wrong kind is refused instead of misused.
#pragma once

#include <cstdint>

namespace win16 {

enum class HandleKind : uint8_t {
    Free,
    Window,
    DC,
    Pen,
    Brush,
    Font,
    Bitmap,
    Region,
    Palette,
    Global,  // global memory blocks; icons are global blocks too
    Menu,
    Accel,
    Drop,
    Cursor,
    Instance,
};

// Never returns 0. Aborts with a clear message when all 16-bit handles are in use.
uint16_t AllocHandle(HandleKind kind, void* object);

// Where the table's slots lie now (they move only when the table grows), for the look-ups
// below, which every API call makes, often several times: inline, they cost a few instructions.
struct HandleSlots {
    void* const* objects = nullptr;
    const HandleKind* kinds = nullptr;
    uint32_t count = 0;
};
extern HandleSlots g_handleSlots;

// The object of a live handle of that kind, else nullptr.
inline void* HandleObject(uint16_t handle, HandleKind kind)
{
    const HandleSlots& s = g_handleSlots;
    if (handle >= s.count || kind == HandleKind::Free || s.kinds[handle] != kind)
        return nullptr;
    return s.objects[handle];
}
inline HandleKind HandleKindOf(uint16_t handle)
{
    const HandleSlots& s = g_handleSlots;
    return handle < s.count ? s.kinds[handle] : HandleKind::Free;
}
void FreeHandle(uint16_t handle);
// Number of live handles of a kind (for leak checks in tests); of kind Free, the handles left.
int LiveHandles(HandleKind kind);
// How many handles the table can hold at once.
int HandleCapacity();

template <class T>
T* HandleAs(uint16_t handle, HandleKind kind) { return static_cast<T*>(HandleObject(handle, kind)); }

}  // namespace win16
