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
// The object of a live handle of that kind, else nullptr.
void* HandleObject(uint16_t handle, HandleKind kind);
HandleKind HandleKindOf(uint16_t handle);
void FreeHandle(uint16_t handle);
// Number of live handles of a kind (for leak checks in tests); of kind Free, the handles left.
int LiveHandles(HandleKind kind);
// How many handles the table can hold at once.
int HandleCapacity();

template <class T>
T* HandleAs(uint16_t handle, HandleKind kind) { return static_cast<T*>(HandleObject(handle, kind)); }

}  // namespace win16
