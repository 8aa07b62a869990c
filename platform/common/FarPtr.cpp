// Far-pointer tokens: a host pointer does not fit in the 32-bit LPARAM of a Windows 3.1 message,
// so a message carries a token that names the pointer instead.
//
// A token with the high bit set is transient: a sequence number whose slot in a ring of kRing
// entries holds the pointer until kRing later pointers have pushed it out. The slot remembers its
// sequence number, so an evicted token reads back as nullptr rather than as a newer pointer (and,
// in a debug build, ends the program with a message: a stale token is a fault of its caller).
// A transient token that the platform stores for the program (FarPtr.h) is kept apart while it
// is stored, and its sequence number is not handed out again meanwhile.
// A token with the high bit clear is permanent (window procedures, objects that live as long as
// the program): an index into a table that only grows.
#include "FarPtr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kRing = 1u << 16;
constexpr uint32_t kTransientBit = 0x80000000u;

struct RingSlot {
    const void* ptr = nullptr;
    uint32_t seq = 0;  // 0: empty
};

struct Tokens {
    // Grows up to kRing slots as tokens are handed out: a program that passes few pointers
    // keeps few slots.
    std::vector<RingSlot> ring;
    uint32_t nextSeq = 1;  // 31-bit sequence numbers, never 0
    std::vector<const void*> permanent;
    std::unordered_map<const void*, uint32_t> byPtr;
    struct Kept {
        const void* ptr;
        uint32_t count;
    };
    std::unordered_map<uint32_t, Kept> kept;  // by token
};

// Never destroyed, and a plain pointer rather than a function's static, whose guard every
// message's parameter would pass through twice.
Tokens* theTokens = nullptr;

inline Tokens& tokens()
{
    if (!theTokens) [[unlikely]]
        theTokens = new Tokens;
    return *theTokens;
}

uint32_t nextAfter(uint32_t seq)
{
    seq = (seq + 1) & ~kTransientBit;  // 31-bit sequence numbers, never 0
    return seq ? seq : 1;
}

[[maybe_unused]] void stale(uint32_t token)
{
    std::fprintf(stderr,
                 "win16: a stale far-pointer token %08X was read: its pointer was pushed out by "
                 "65536 newer ones (keep it with PtrToLParam(p, true))\n",
                 unsigned(token));
    std::abort();
}

const void* lookup(Tokens& t, uint32_t token, bool* evicted = nullptr)
{
    if (token & kTransientBit) {
        uint32_t seq = token & ~kTransientBit;
        if (!t.kept.empty()) {
            auto k = t.kept.find(token);
            if (k != t.kept.end())
                return k->second.ptr;
        }
        const bool inRing = seq % kRing < t.ring.size();
        if (inRing && t.ring[seq % kRing].seq == seq)
            return t.ring[seq % kRing].ptr;
        // Its slot holds a later number: it was handed out and has been pushed out since.
        if (evicted)
            *evicted = inRing && t.ring[seq % kRing].seq > seq;
        return nullptr;
    }
    if (token == 0 || token > t.permanent.size())
        return nullptr;
    return t.permanent[token - 1];
}

// Hands out the token of `p`: the one it has while that still names it (a transient one
// unless a permanent one is asked for), or a new one.
[[gnu::noinline]] uint32_t HandOut(Tokens& t, const void* p, bool permanent)
{
    auto it = t.byPtr.find(p);
    if (it != t.byPtr.end()) {
        bool isTransient = it->second & kTransientBit;
        if (!(permanent && isTransient) && lookup(t, it->second) == p)
            return it->second;
    }

    uint32_t token;
    if (permanent) {
        t.permanent.push_back(p);
        token = static_cast<uint32_t>(t.permanent.size());
    } else {
        uint32_t seq = t.nextSeq;
        while (t.kept.count(seq | kTransientBit))  // a kept token's number stays its own
            seq = nextAfter(seq);
        t.nextSeq = nextAfter(seq);
        if (seq % kRing >= t.ring.size())
            t.ring.resize(seq % kRing + 1);
        RingSlot& s = t.ring[seq % kRing];
        if (s.seq != 0 && !t.kept.count(s.seq | kTransientBit)) {
            auto old = t.byPtr.find(s.ptr);
            if (old != t.byPtr.end() && old->second == (s.seq | kTransientBit))
                t.byPtr.erase(old);
        }
        s = {p, seq};
        token = seq | kTransientBit;
    }
    t.byPtr[p] = token;
    return token;
}

// The last tokens handed out, by pointer: a message's parameter block (a WINDOWPOS, a
// CREATESTRUCT) lives on the stack at the few places the platform sends from, and goes out
// again and again under the token it already has. An entry is a short way to what HandOut
// would answer: it holds the token last handed out for its pointer, which byPtr holds too, and
// it is believed only while that token still names the pointer in the ring (or is permanent).
struct RecentToken {
    const void* ptr = nullptr;
    uint32_t token = 0;
};
constexpr size_t kRecentTokens = 16;
RecentToken recentTokens[kRecentTokens];

bool StillHandedOut(const Tokens& t, uint32_t token, const void* p, bool permanent)
{
    if (!(token & kTransientBit))
        return true;  // a permanent token names its pointer for good
    if (permanent)
        return false;  // a permanent one is made
    const uint32_t seq = token & ~kTransientBit;
    const size_t slot = seq % kRing;
    return slot < t.ring.size() && t.ring[slot].seq == seq && t.ring[slot].ptr == p;
}

}  // namespace

LPARAM PtrToLParam(const void* p, bool permanent)
{
    if (!p)
        return 0;
    Tokens& t = tokens();
    RecentToken& recent = recentTokens[(reinterpret_cast<uintptr_t>(p) >> 3) % kRecentTokens];
    if (recent.ptr != p || !StillHandedOut(t, recent.token, p, permanent))
        recent = {p, HandOut(t, p, permanent)};
    return static_cast<LPARAM>(recent.token);
}

void* LParamToRawPtr(LPARAM l)
{
    if (l == 0)
        return nullptr;
    bool evicted = false;
    const void* p = lookup(tokens(), static_cast<uint32_t>(l), &evicted);
#ifndef NDEBUG
    if (evicted)
        stale(static_cast<uint32_t>(l));
#endif
    return const_cast<void*>(p);
}

namespace win16 {

bool KeepToken(LPARAM value)
{
    const uint32_t token = static_cast<uint32_t>(value);
    if (!(token & kTransientBit))
        return false;
    Tokens& t = tokens();
    auto k = t.kept.find(token);
    if (k != t.kept.end()) {
        ++k->second.count;
        return true;
    }
    const void* p = lookup(t, token);
    if (!p)
        return false;
    t.kept[token] = Tokens::Kept{p, 1};
    return true;
}

void ReleaseToken(LPARAM value)
{
    Tokens& t = tokens();
    auto k = t.kept.find(static_cast<uint32_t>(value));
    if (k != t.kept.end() && --k->second.count == 0)
        t.kept.erase(k);
}

size_t KeptTokensForTest()
{
    return tokens().kept.size();
}

}  // namespace win16
