// The bytes of a core-protocol reply, taken apart without a connection: what is kept of the
// buffer Xlib hands over, and the few words the backend reads from the replies it asks for
// itself (see AsyncReply.h). Every number here comes from the server, so each one is checked
// against the bytes actually held before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win16::x11 {

class ReplyBytes {
public:
    // Every reply begins with 32 bytes; a length word (in 4-byte units) counts what follows.
    static constexpr size_t kFixed = 32;

    ReplyBytes() = default;

    // Keeps the reply Xlib holds at `buffer` (`held` bytes there): its fixed part and as much
    // of what the length word claims as the buffer holds, at most `limit` bytes in all (what
    // the question can bring). Nothing is kept of a buffer shorter than the fixed part.
    static ReplyBytes Take(const uint8_t* buffer, size_t held, size_t limit);

    // The most a GetProperty asking for `maxItems` 32-bit items can bring.
    static size_t PropertyLimit(uint32_t maxItems) { return kFixed + 4 * static_cast<size_t>(maxItems); }

    bool empty() const { return bytes_.empty(); }
    size_t size() const { return bytes_.size(); }

    // The words of the replies, by the core protocol's layouts; a word the reply does not hold
    // reads as 0 (false, no items, no window).
    bool ExtensionPresent(int* opcode, int* firstEvent) const;          // QueryExtension
    uint32_t AllEventMasks() const;                                     // GetWindowAttributes
    std::vector<long> Items(uint32_t type, uint32_t maxItems) const;    // GetProperty, format 32
    uint32_t Focus() const;                                             // GetInputFocus
    uint32_t AtomValue() const;                                         // InternAtom

    // Where those words lie (in bytes from the reply's start).
    static constexpr size_t kPresent = 8, kMajorOpcode = 9, kFirstEvent = 10;  // QueryExtension
    static constexpr size_t kAllEventMasks = 32;                        // GetWindowAttributes
    static constexpr size_t kFormat = 1, kPropertyType = 8, kItemCount = 16;  // GetProperty
    static constexpr size_t kFocus = 8;                                 // GetInputFocus
    static constexpr size_t kAtom = 8;                                  // InternAtom

private:
    uint32_t Word(size_t offset) const;

    std::vector<uint8_t> bytes_;
};

}  // namespace win16::x11
