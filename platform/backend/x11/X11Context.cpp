#include "X11Context.h"

#include "ShmRequests.h"

#include <cstdio>
#include <cstdlib>

namespace win16::x11 {

namespace {

int g_shmOpcode = 0;
bool g_shmRefused = false;

int PassError(Display*, XErrorEvent* e)
{
    if (g_shmOpcode && e->request_code == g_shmOpcode && e->minor_code == kShmAttachMinor)
        g_shmRefused = true;
    return 0;
}

// Xlib calls this from inside whatever request found the connection gone, and ends the process
// if it returns: the programs get their last word here, and the display is never touched again.
int LostConnection(Display*)
{
    std::fprintf(stderr, "win16: the connection to the X display was lost\n");
    HostLost();
}

}  // namespace

void SetLongProperty(Display* d, Window w, Atom property, Atom type, const std::vector<long>& values)
{
    XChangeProperty(d, w, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

bool GetLongProperty(Display* d, Window w, Atom property, Atom type, std::vector<long>* values)
{
    values->clear();
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 4096, False, type, &actualType, &actualFormat,
                           &count, &after, &data) != Success)
        return false;
    bool ok = actualType == type && actualFormat == 32 && data;
    if (ok) {
        // Xlib hands 32-bit items back as longs.
        const long* items = reinterpret_cast<const long*>(data);
        values->assign(items, items + count);
    }
    if (data)
        XFree(data);
    return ok;
}

void SetUtf8Property(Display* d, Window w, Atom property, Atom utf8, const std::string& text)
{
    XChangeProperty(d, w, property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

std::string GetUtf8Property(Display* d, Window w, Atom property, Atom utf8)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Another client's text: a bounded read (1 KB), as UTF8_STRING or STRING.
    if (XGetWindowProperty(d, w, property, 0, 256, False, AnyPropertyType, &actualType, &actualFormat, &count,
                           &after, &data) != Success)
        return "";
    std::string text;
    if (data && actualFormat == 8 && (actualType == utf8 || actualType == XA_STRING))
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return text;
}

void InstallErrorHandlers()
{
    XSetErrorHandler(PassError);
    XSetIOErrorHandler(LostConnection);
}

void WatchShmAttach(int shmOpcode)
{
    g_shmOpcode = shmOpcode;
}

bool ShmAttachRefused()
{
    return g_shmRefused;
}

}  // namespace win16::x11
