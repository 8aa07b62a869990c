#include "ReplyBytes.h"

#include <algorithm>
#include <cstring>

namespace win16::x11 {

ReplyBytes ReplyBytes::Take(const uint8_t* buffer, size_t held, size_t limit)
{
    ReplyBytes r;
    if (!buffer || held < kFixed)
        return r;
    uint32_t units = 0;
    std::memcpy(&units, buffer + 4, 4);  // the server writes in the client's byte order
    // A length that claims more than Xlib holds is a lie (or a reply cut short): only what is
    // there is read. One that claims less leaves the rest of the buffer alone.
    const size_t claimed = kFixed + 4 * static_cast<size_t>(units);
    const size_t kept = std::min({claimed, held, std::max(limit, kFixed)});
    r.bytes_.assign(buffer, buffer + kept);
    return r;
}

uint32_t ReplyBytes::Word(size_t offset) const
{
    uint32_t v = 0;
    if (offset + 4 <= bytes_.size())
        std::memcpy(&v, bytes_.data() + offset, 4);
    return v;
}

bool ReplyBytes::ExtensionPresent(int* opcode, int* firstEvent) const
{
    if (bytes_.size() < kFixed)
        return false;
    *opcode = bytes_[kMajorOpcode];
    *firstEvent = bytes_[kFirstEvent];
    return bytes_[kPresent] != 0;
}

uint32_t ReplyBytes::AllEventMasks() const
{
    return Word(kAllEventMasks);
}

std::vector<long> ReplyBytes::Items(uint32_t type, uint32_t maxItems) const
{
    std::vector<long> items;
    if (bytes_.size() < kFixed || bytes_[kFormat] != 32 || Word(kPropertyType) != type)
        return items;
    // The count the server gives is believed only as far as the items are there and as many
    // as were asked for.
    const size_t held = (bytes_.size() - kFixed) / 4;
    const size_t count = std::min({static_cast<size_t>(Word(kItemCount)), held, static_cast<size_t>(maxItems)});
    items.reserve(count);
    for (size_t i = 0; i < count; ++i)
        items.push_back(static_cast<long>(Word(kFixed + 4 * i)));
    return items;
}

uint32_t ReplyBytes::AtomValue() const
{
    return Word(kAtom);
}

uint32_t ReplyBytes::Focus() const
{
    return Word(kFocus);
}

}  // namespace win16::x11
