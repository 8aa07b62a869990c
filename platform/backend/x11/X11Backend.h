// The backend for users: every surface of the platform is one X window of a 24-bit TrueColor
// visual. Pixels go up through shared memory where the server allows it; input comes back in
// unscaled screen coordinates; the host window manager's activation, moves and closes become
// host events; drops arrive through XDND.
//
// X11Backend.cpp holds the connection, the surfaces and the wait; X11Events.cpp turns X events
// into host events.
#pragma once

#include "AsyncReply.h"
#include "ChildShowWatcher.h"
#include "CursorCache.h"
#include "SessionManagerClient.h"
#include "SurfaceImage.h"
#include "X11Context.h"
#include "XdndTarget.h"

#include <deque>
#include <memory>
#include <unordered_map>

namespace win16::x11 {

class X11Backend : public Backend {
public:
    X11Backend();
    ~X11Backend() override;

    bool Open() override;
    const char* Name() const override { return "x11"; }
    void ScreenSize(int* width, int* height) override;

    SurfaceId CreateSurface(const SurfaceDesc& desc) override;
    void DestroySurface(SurfaceId id) override;
    void ConfigureSurface(SurfaceId id, int x, int y, int w, int h) override;
    void ShowSurface(SurfaceId id, bool visible) override;
    void RaiseSurface(SurfaceId id) override;
    void SetTopmost(SurfaceId id, bool topmost) override;
    void SetTitle(SurfaceId id, const std::string& title) override;
    void ActivateSurface(SurfaceId id) override;
    void SetAcceptDrops(SurfaceId id, bool accept) override;
    void SetSurfaceIcon(SurfaceId id, const SurfaceIcon& icon) override;

    uint32_t* SurfacePixels(SurfaceId id, int width, int height) override;
    void Present(SurfaceId id, const uint32_t* pixels, int width, int height, int stride,
                 const Rect* rects, int count) override;

    void SetCursor(SurfaceId id, const CursorImage* image) override;
    void GrabPointer(SurfaceId id) override;
    void UngrabPointer() override;
    void WarpPointer(int x, int y) override;

    bool WaitEvent(HostEvent* ev, int timeoutMs) override;
    void Wake() override;
    int EventFd() override { return epollFd_; }
    bool EventsWaiting() override;

    void ApplyShowToChild(int pid, int cmdShow, const std::string& startupId) override;
    std::string DisplayName() const override;

    void ConnectSessionManager() override { sessionManager_.Connect(); }
    int SessionManagerFd() override { return sessionManager_.Fd(); }
    SessionRequest NextSessionRequest() override { return sessionManager_.Next(); }
    void AnswerSessionQuery(bool agree) override { sessionManager_.Answer(agree); }
    void CloseSessionManager() override { sessionManager_.Close(); }

private:
    struct Geometry {
        int x, y, w, h;  // host pixels
        bool operator==(const Geometry&) const = default;
    };
    // A geometry we asked the server (or through it the window manager) for, until an event
    // shows it back.
    struct Request {
        Geometry geometry;
        unsigned long serial;  // of the request that asked for it
        uint32_t at;           // NowMs() when it was sent
    };
    struct Surface {
        SurfaceId id = 0;
        Window window = 0;
        SurfaceDesc desc;           // x, y, width, height: where the platform has it (unscaled)
        bool visible = false;
        bool overrideRedirect = false;
        bool acceptDrops = false;
        bool placeAfterMap = false;  // check once that the window manager put it where asked
        bool mapSeen = false;
        uint32_t remapAt = 0;  // asks for the map again then, unless it came (0: no need)
        int remaps = 0;
        Window parent = 0;          // the root, or the window manager's frame
        Cursor cursor = 0;
        std::deque<Request> requested;  // configures sent and not yet seen come back
        std::unique_ptr<SurfaceImage> image;
        bool exposures = true;  // Expose events selected (until the server keeps the picture)
        // PropertyNotify selected: from the window's first frame on. Before it, each property
        // the window is made with would come back as an event, read one by one.
        bool propertyEvents = false;
    };

    Surface* Find(SurfaceId id);
    Surface* FindWindow(Window w);
    void StopSharingIfRefused();
    Geometry HostGeometry(const Surface& s) const;
    Geometry ServerGeometry(const Surface& s);
    void MoveResize(Surface& s, bool resize);
    bool CheckUnansweredRequests(Surface& s, HostEvent* ev);
    long EventMaskOf(const Surface& s) const;
    void AskLateAtoms();
    void SettleLateAtoms();
    // Drops Expose from the window's events once the server keeps its picture; true when it did.
    bool StopExposures(Surface& s);
    bool ReportGeometry(Surface& s, const Geometry& g, HostEvent* ev);
    void SetNormalHints(const Surface& s);
    void SetWindowType(const Surface& s);
    void SetStateProperty(const Surface& s);
    void SendNetWmState(const Surface& s, bool add, Atom state);
    // Whether a window manager runs and what it supports: asked without waiting (at the start,
    // and again when a manager comes or goes), taken from the answers where first needed.
    void AskWindowManager();
    void SettleWindowManager();
    bool Managed()
    {
        SettleWindowManager();
        return managed_;
    }
    bool NetActiveWindow()
    {
        SettleWindowManager();
        return netActiveWindow_;
    }
    bool NetWmState()
    {
        SettleWindowManager();
        return netWmState_;
    }
    // Work that waits for a time: a deactivation held back, a map the manager did not answer.
    int MsToNextDue();
    bool RunDue(HostEvent* ev);
    void ArmTimer();
    Time LastTime() const { return lastXTime_; }
    // The server's time at our start, the user's time until the first input: asked by a
    // property change whose notice comes among the events, waited for only where needed first.
    void AskStartTime();
    void SettleStart();
    void TakeStartTime(Time t);
    Time UserTime();

    // X11Events.cpp
    bool Translate(XEvent& xev, HostEvent* ev);
    bool TranslatePointer(XEvent& xev, HostEvent* ev);
    bool TranslateKey(XEvent& xev, HostEvent* ev);
    bool TranslateConfigure(const XConfigureEvent& xev, HostEvent* ev);
    bool TranslateClientMessage(const XClientMessageEvent& xev, HostEvent* ev);
    bool TranslateFocus(XEvent& xev, HostEvent* ev);
    bool TranslateActiveWindow(HostEvent* ev);
    bool TranslateDrop(XdndTarget::Dropped& dropped, HostEvent* ev);
    void NoteUserTime(Surface& s, Time t);
    void SetUserTimeProperty(const Surface& s);
    bool SetActive(SurfaceId id, HostEvent* ev);
    bool PointerEntersOursNext();
    void Fill(HostEvent* ev, HostEventKind kind, SurfaceId surface);
    int Unscale(int v) const;

    X11Context ctx_;
    std::unordered_map<SurfaceId, Surface> surfaces_;
    std::unordered_map<Window, SurfaceId> byWindow_;
    GC gc_ = 0;
    CursorCache cursors_;
    XdndTarget dnd_;
    ChildShowWatcher children_;
    SessionManagerClient sessionManager_;
    int wakeRead_ = -1, wakeWrite_ = -1, epollFd_ = -1;
    int timerFd_ = -1;  // makes the event descriptor readable when timed work is due
    Time lastXTime_ = CurrentTime;
    // The time of the user's latest key or button in this program (or close action through the
    // window manager, or drop of files from another program): the time a focus change or an activation request of our own carries,
    // so that the focus stays where the user clicked since. Until the first input it is the
    // server's time when the connection opened: a window that a program shows later does not
    // take the focus from a window the user clicked meanwhile.
    Time userTime_ = CurrentTime;
    // The time of the user's latest press of a key or button in this program (or close action,
    // or drop), which its windows tell the window manager (_NET_WM_USER_TIME) when the user acts
    // in them and as they are mapped. CurrentTime until the user first acts here: a program
    // started without input leaves the property unset, since a time before the user's latest
    // act elsewhere (or 0) would keep its first window from getting the keyboard.
    Time inputTime_ = CurrentTime;
    bool detectableRepeat_ = false;  // XKB asked for detectable auto-repeat
    // A focus change the server refused (another program's window has the focus by a later
    // act of the user): reported as a deactivation before anything else.
    SurfaceId focusRefused_ = 0;
    Window timeWindow_ = 0;  // for AskStartTime
    bool startTimeAsked_ = false;  // its notice has not come yet
    // Whether the focus went where we set it without a window manager, learnt when the
    // server's answer comes.
    AsyncReply focusCheck_;
    AsyncReply wmAttributes_, wmSupported_;  // the root's event masks, _NET_SUPPORTED
    AsyncReply shmQuery_;                    // MIT-SHM, until SettleStart
    AtomQuestions atomQuestions_;
    // The atoms of drops and of started children: asked behind the first frame, taken where
    // first needed.
    AtomQuestions lateAtomQuestions_;
    enum class LateAtoms { NotAsked, Asked, Taken } lateAtoms_ = LateAtoms::NotAsked;
    bool segmentsDue_ = false;  // an image waits for its shared segment (SurfaceImage::MakeSegment)
    bool picturesDue_ = false;  // a picture put straight on its window waits for its background
    bool wmAsked_ = false;  // and their answers not yet taken
    SurfaceId active_ = 0;
    // The latest activation asked for before its window could take it: the platform activates
    // a message box as it makes it, before the window is mapped.
    SurfaceId activateOnMap_ = 0;
    // Window managers pass through "no active window" between two windows; a deactivation
    // waits this long for a window of ours to follow.
    bool deactivatePending_ = false;
    uint32_t deactivateAt_ = 0;
    SurfaceId grabbed_ = 0;
    bool managed_ = false;         // a window manager runs
    bool netActiveWindow_ = false;  // and it keeps _NET_ACTIVE_WINDOW
    bool netWmState_ = false;
    bool pointerInside_ = false;
    std::string displayName_;
    std::string moduleName_;
};

}  // namespace win16::x11
