// Far-pointer tokens: a host pointer does not fit in the 32-bit LPARAM of a Windows 3.1 message,
// so a message carries a token that names the pointer instead.
//
// A token with the high bit set is transient: a sequence number whose slot in a ring of kRing
// entries holds the pointer until kRing later pointers have pushed it out. The slot remembers its
// sequence number, so an evicted token reads back as nullptr rather than as a newer pointer.
// A token with the high bit clear is permanent (window procedures, objects that live as long as
// the program): an index into a table that only grows.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/api/windows.h"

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
};

Tokens& tokens()
{
    static Tokens* t = new Tokens;
    return *t;
}

const void* lookup(Tokens& t, uint32_t token)
{
    if (token & kTransientBit) {
        uint32_t seq = token & ~kTransientBit;
        if (seq % kRing >= t.ring.size())
            return nullptr;
        const RingSlot& s = t.ring[seq % kRing];
        return s.seq == seq ? s.ptr : nullptr;
    }
    if (token == 0 || token > t.permanent.size())
        return nullptr;
    return t.permanent[token - 1];
}

}  // namespace

LPARAM PtrToLParam(const void* p, bool permanent)
{
    if (!p)
        return 0;
    Tokens& t = tokens();
    auto it = t.byPtr.find(p);
    if (it != t.byPtr.end()) {
        bool isTransient = it->second & kTransientBit;
        if (!(permanent && isTransient) && lookup(t, it->second) == p)
            return static_cast<LPARAM>(it->second);
    }

    uint32_t token;
    if (permanent) {
        t.permanent.push_back(p);
        token = static_cast<uint32_t>(t.permanent.size());
    } else {
        uint32_t seq = t.nextSeq;
        t.nextSeq = (seq + 1) & ~kTransientBit;
        if (t.nextSeq == 0)
            t.nextSeq = 1;
        if (seq % kRing >= t.ring.size())
            t.ring.resize(seq % kRing + 1);
        RingSlot& s = t.ring[seq % kRing];
        if (s.seq != 0) {
            auto old = t.byPtr.find(s.ptr);
            if (old != t.byPtr.end() && old->second == (s.seq | kTransientBit))
                t.byPtr.erase(old);
        }
        s = {p, seq};
        token = seq | kTransientBit;
    }
    t.byPtr[p] = token;
    return static_cast<LPARAM>(token);
}

void* LParamToRawPtr(LPARAM l)
{
    if (l == 0)
        return nullptr;
    return const_cast<void*>(lookup(tokens(), static_cast<uint32_t>(l)));
}
