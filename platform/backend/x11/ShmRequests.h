// The four MIT-SHM requests the backend uses, sent over Xlib as requests of our own, and the
// extension's one event, the completion of a put: the extension's client library (libXext) would
// be mapped by every program for them alone, and asks the server two more questions at the start
// (its version, and the Generic Event extension).
// The extension is found with the same QueryExtension as any other (see AsyncReply.h).
#pragma once

#include "X11Context.h"

namespace win16::x11 {

constexpr int kShmAttachMinor = 1;  // the attach's minor code, which its errors carry

struct SharedSegment {
    XID id = 0;            // the server's name for it, one of our resource ids
    int shmid = -1;
    char* address = nullptr;  // where it is attached in this process
};

// Asks the server to attach the segment, and returns the request's serial: a server that may
// not see it (on another machine) says so with an error of that serial, a round trip later.
unsigned long ShmAttach(Display* d, int opcode, const SharedSegment& segment);
void ShmDetach(Display* d, int opcode, const SharedSegment& segment);
// Puts an area of `image`, whose pixels are the whole segment, as XPutImage does, and returns
// the request's serial. With `notify` the server sends a completion event (below) of that
// serial once it has read the pixels.
unsigned long ShmPutImage(Display* d, int opcode, Drawable target, GC gc, const XImage* image,
                          const SharedSegment& segment, int x, int y, int width, int height, bool notify);

// Teaches Xlib the extension's completion event, `eventBase` the extension's first event: an
// event Xlib does not know it drops as it reads it.
void WatchShmCompletions(Display* d, int eventBase);
// Whether `ev` is the completion of a put: the segment it read from, and the put's serial.
bool ShmCompletionOf(const XEvent& ev, int eventBase, XID* segment, unsigned long* serial);

}  // namespace win16::x11
