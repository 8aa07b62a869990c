// A question to the X server that nothing waits for: its reply is taken whenever Xlib next reads
// from the connection (inside a later round trip, or while it reads events), so that questions
// asked at the start ride on one round trip instead of one each. Where the answer is needed
// before it came, Wait() makes the round trip then.
//
// The requests are the core protocol's own, queued with Xlib's request buffer and sequence
// numbers (<X11/Xlibint.h>, in AsyncReply.cpp alone); their replies come to Xlib's hook for
// replies nobody waits for.
#pragma once

#include "ReplyBytes.h"
#include "X11Context.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace win16::x11 {

class AsyncReply {
public:
    enum class State { Idle, Asked, Answered, Failed };

    AsyncReply();
    ~AsyncReply();
    AsyncReply(const AsyncReply&) = delete;
    AsyncReply& operator=(const AsyncReply&) = delete;

    // Each queues its request (and forgets an earlier question of this object). `onAnswer` runs
    // inside Xlib when the reply is read: it may look at the reply and at the program's state,
    // and must not call Xlib.
    void QueryExtension(Display* d, const char* name);
    void GetWindowAttributes(Display* d, Window w);
    // At most maxItems 32-bit items of the property.
    void GetProperty(Display* d, Window w, Atom property, Atom type, uint32_t maxItems);
    void GetInputFocus(Display* d, std::function<void(const AsyncReply&)> onAnswer);
    void InternAtom(Display* d, const char* name);

    State state() const { return state_; }
    // The reply came, or came now after a round trip; false when an error came instead (it went
    // to the error handler), or nothing was asked.
    bool Wait();
    // Forgets the question; its reply, should it still come, is dropped. Before the display
    // closes.
    void Cancel();

    // The reply's words, by the core protocol's layouts.
    bool ExtensionPresent(int* opcode, int* firstEvent) const;  // QueryExtension
    unsigned long AllEventMasks() const;                      // GetWindowAttributes
    std::vector<long> Items(Atom type) const;                 // GetProperty, format 32
    Window Focus() const;                                     // GetInputFocus
    Atom AtomValue() const;                                   // InternAtom; None without one

private:
    struct Hook;
    void Ask(Display* d, unsigned long serial, size_t limit);

    std::unique_ptr<Hook> hook_;  // installed in Xlib while asked
    Display* display_ = nullptr;
    unsigned long serial_ = 0;
    State state_ = State::Idle;
    size_t limit_ = ReplyBytes::kFixed;  // the most the question can bring back
    uint32_t maxItems_ = 0;             // of a GetProperty
    ReplyBytes reply_;                  // as much of the reply as the server sent and was asked for
    std::function<void(const AsyncReply&)> onAnswer_;
};

// The backend's atoms, asked for at the connection and taken when their replies come, so that
// their round trip is made while the program does work of its own (its files, its settings).
class AtomQuestions {
public:
    // Queues an InternAtom for each of the first window's atoms (`late`: for each of the
    // others), to be written into `atoms` by Settle.
    void Ask(Display* d, Atoms* atoms, bool late = false);
    // Writes the atoms, after the one round trip that is needed when a reply has not come yet.
    void Settle();
    bool Asked() const { return !questions_.empty(); }
    void Cancel();

private:
    std::vector<std::unique_ptr<AsyncReply>> questions_;
    std::vector<Atom*> slots_;
};

}  // namespace win16::x11
