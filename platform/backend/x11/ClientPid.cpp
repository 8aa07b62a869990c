// The X-Resource extension tells the pid of the local client that owns a window, for programs
// that name none themselves. libXRes is loaded when a started program's window is first looked
// for, never at a program's start.
#include "X11Context.h"

#include "platform/common/SharedLibrary.h"

#include <X11/extensions/XRes.h>

namespace win16::x11 {

namespace {

struct XResLibrary {
    decltype(&XResQueryClientIds) query = nullptr;
    decltype(&XResGetClientPid) pidOf = nullptr;
    decltype(&XResClientIdsDestroy) destroy = nullptr;
    bool loaded = false;
};

const XResLibrary& Library()
{
    static XResLibrary lib = [] {
        XResLibrary l;
        l.loaded = SharedLibrary("libXRes.so.1")
                       .Bind("XResQueryClientIds", &l.query)
                       .Bind("XResGetClientPid", &l.pidOf)
                       .Bind("XResClientIdsDestroy", &l.destroy)
                       .Complete();
        return l;
    }();
    return lib;
}

}  // namespace

long ClientPid(Display* d, Window w)
{
    const XResLibrary& lib = Library();
    if (!lib.loaded)
        return 0;
    XResClientIdSpec spec{w, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (lib.query(d, 1, &spec, &count, &ids) != Success)
        return 0;
    long pid = 0;
    for (long i = 0; i < count && pid <= 0; ++i)
        if (ids[i].spec.mask & XRES_CLIENT_ID_PID_MASK)
            pid = lib.pidOf(&ids[i]);
    lib.destroy(count, ids);
    return pid > 0 ? pid : 0;
}

}  // namespace win16::x11
