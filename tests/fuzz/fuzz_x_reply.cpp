// A reply of the X server to a question the backend asks itself, as Xlib hands it over. The
// input's first byte picks the question (QueryExtension, GetWindowAttributes, GetProperty,
// GetInputFocus; an InternAtom's reply is read as theirs are), the next four the most items a
// GetProperty asks for, and the rest is the buffer. Whatever the length and count words claim, nothing is kept past the buffer or past
// what the question can bring, and every item read is a word of the buffer.
#include <cstdlib>
#include <cstring>

#include "platform/backend/x11/ReplyBytes.h"

using win16::x11::ReplyBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const int question = data[0] % 4;
    uint32_t maxItems = 0;
    std::memcpy(&maxItems, data + 1, 4);
    const uint8_t* buffer = data + 5;
    const size_t held = size - 5;

    const size_t limits[] = {32, 44, ReplyBytes::PropertyLimit(maxItems), 32};
    const size_t limit = limits[question];
    ReplyBytes reply = ReplyBytes::Take(held ? buffer : nullptr, held, limit);
    if (held < ReplyBytes::kFixed) {
        if (!reply.empty())
            abort();  // nothing is taken of a buffer shorter than every reply
        return 0;
    }
    uint32_t units = 0;
    std::memcpy(&units, buffer + 4, 4);
    if (reply.size() < ReplyBytes::kFixed || reply.size() > held || reply.size() > limit ||
        reply.size() > ReplyBytes::kFixed + 4 * static_cast<size_t>(units))
        abort();

    int opcode = -1, firstEvent = -1;
    if (!reply.ExtensionPresent(&opcode, &firstEvent) && buffer[ReplyBytes::kPresent] != 0)
        abort();
    if (opcode != buffer[ReplyBytes::kMajorOpcode] || firstEvent != buffer[ReplyBytes::kFirstEvent])
        abort();
    (void)reply.AllEventMasks();
    (void)reply.Focus();
    uint32_t atom = 0;
    std::memcpy(&atom, buffer + ReplyBytes::kAtom, 4);
    if (reply.AtomValue() != atom)
        abort();  // an InternAtom's answer is the word the server sent

    uint32_t type = 0;
    std::memcpy(&type, buffer + ReplyBytes::kPropertyType, 4);
    std::vector<long> items = reply.Items(type, maxItems);
    if (items.size() > maxItems || items.size() > (reply.size() - ReplyBytes::kFixed) / 4)
        abort();
    for (size_t i = 0; i < items.size(); ++i) {
        uint32_t word = 0;
        std::memcpy(&word, buffer + ReplyBytes::kFixed + 4 * i, 4);
        if (items[i] != static_cast<long>(word))
            abort();
    }
    return 0;
}
