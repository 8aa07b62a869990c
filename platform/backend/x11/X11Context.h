// What every part of the X11 backend shares: the connection, its atoms, the visual, and a few
// property helpers. Include this instead of the Xlib headers: Backend.h must come first, since
// Xlib defines None as a macro.
#pragma once

#include "platform/backend/Backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace win16::x11 {

// The atoms the first window needs, its properties and its events, asked for at the
// connection; each of their replies costs the program a few microseconds to read, so the rest
// (those of drops and of the children the program starts) are asked once the first frame is
// out and taken where first needed (X11Backend::SettleLateAtoms).
#define WIN16_X11_ATOMS_EARLY(X)                                                               \
    X(WM_PROTOCOLS) X(WM_DELETE_WINDOW) X(WM_TAKE_FOCUS)                                       \
    X(_MOTIF_WM_HINTS) X(UTF8_STRING) X(_NET_WM_NAME) X(_NET_WM_PID) X(_NET_WM_WINDOW_TYPE)     \
    X(_NET_WM_WINDOW_TYPE_NORMAL) X(_NET_WM_WINDOW_TYPE_DIALOG)                                \
    X(_NET_WM_WINDOW_TYPE_POPUP_MENU) X(_NET_WM_WINDOW_TYPE_TOOLTIP) X(_NET_WM_STATE)          \
    X(_NET_WM_STATE_ABOVE) X(_NET_ACTIVE_WINDOW) X(_NET_SUPPORTED) X(_NET_SUPPORTING_WM_CHECK)  \
    X(XdndAware) X(_NET_WM_STATE_SKIP_TASKBAR) X(_NET_WM_STATE_SKIP_PAGER) X(_NET_WM_DESKTOP)   \
    X(_NET_WM_ICON) X(_NET_WM_USER_TIME)
#define WIN16_X11_ATOMS_LATE(X)                                                                \
    X(XdndEnter) X(XdndPosition) X(XdndStatus) X(XdndLeave) X(XdndDrop) X(XdndFinished)         \
    X(XdndSelection) X(XdndTypeList) X(XdndActionCopy) X(INCR) X(WIN16_DROP)                     \
    X(WM_CHANGE_STATE) X(_NET_WM_STATE_MAXIMIZED_VERT) X(_NET_WM_STATE_MAXIMIZED_HORZ)         \
    X(_NET_STARTUP_ID) X(WM_CLIENT_LEADER)
#define WIN16_X11_ATOMS(X) WIN16_X11_ATOMS_EARLY(X) WIN16_X11_ATOMS_LATE(X)

struct Atoms {
#define WIN16_X11_ATOM_MEMBER(name) Atom name = 0;
    WIN16_X11_ATOMS(WIN16_X11_ATOM_MEMBER)
#undef WIN16_X11_ATOM_MEMBER
    Atom textUriList = 0;  // "text/uri-list" is no identifier; one of the late ones
};

struct X11Context {
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 24;
    Colormap colormap = 0;
    Atoms atoms;
    int scale = 1;
    bool shm = false;  // the server takes our shared-memory images
    int shmOpcode = 0;  // MIT-SHM's request code
    int shmEventBase = 0;  // and its event's, the completion of a put
    std::string hostName;
};

// Window properties, 32-bit items (CARDINAL, ATOM, WINDOW).
void SetLongProperty(Display* d, Window w, Atom property, Atom type, const std::vector<long>& values);
bool GetLongProperty(Display* d, Window w, Atom property, Atom type, std::vector<long>* values);
void SetUtf8Property(Display* d, Window w, Atom property, Atom utf8, const std::string& text);
std::string GetUtf8Property(Display* d, Window w, Atom property, Atom utf8);  // "" when none

// The pid of the local client that made a window, as the X server knows it (the X-Resource
// extension, loaded on first use); 0 when the server cannot say.
long ClientPid(Display* d, Window w);

// Errors from requests on windows that other clients may destroy at any moment are expected:
// the handler lets them pass, noting only a refused shared-memory attach.
void InstallErrorHandlers();
// An error of MIT-SHM's attach (request code `shmOpcode`) came: the server cannot see our
// segments, and refuses every other one as well.
void WatchShmAttach(int shmOpcode);
bool ShmAttachRefused();

}  // namespace win16::x11
