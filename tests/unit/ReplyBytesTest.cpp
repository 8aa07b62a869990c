// Replies of the X server as the backend takes them apart itself: whatever the server claims in
// its length and count words, nothing is read past the bytes Xlib holds or past what was asked.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend/x11/ReplyBytes.h"

using win16::x11::ReplyBytes;

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, size_t at, uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);  // the server writes in the client's byte order
}

// A reply of `size` bytes whose length word claims `units` 4-byte units after the fixed part.
Bytes Reply(size_t size, uint32_t units)
{
    Bytes b(size, 0);
    if (size >= 8) {
        b[0] = 1;  // a reply
        Put32(b, 4, units);
    }
    return b;
}

// A GetProperty reply holding `items` 32-bit items of `type`, in `format`, claiming `count`.
Bytes Property(uint8_t format, uint32_t type, uint32_t count, const std::vector<uint32_t>& items)
{
    Bytes b = Reply(ReplyBytes::kFixed + 4 * items.size(), static_cast<uint32_t>(items.size()));
    b[ReplyBytes::kFormat] = format;
    Put32(b, ReplyBytes::kPropertyType, type);
    Put32(b, ReplyBytes::kItemCount, count);
    for (size_t i = 0; i < items.size(); ++i)
        Put32(b, ReplyBytes::kFixed + 4 * i, items[i]);
    return b;
}

ReplyBytes Take(const Bytes& b, size_t limit)
{
    return ReplyBytes::Take(b.data(), b.size(), limit);
}

TEST(ReplyBytes, KeepsNoMoreThanHeldClaimedOrAskedFor)
{
    struct Case {
        const char* what;
        size_t held;
        uint32_t units;
        size_t limit;
        size_t kept;
    };
    const Case cases[] = {
        {"shorter than the fixed part", 31, 0, 44, 0},
        {"nothing held", 0, 0, 44, 0},
        {"exactly as claimed", 44, 3, 44, 44},
        {"claims less than held", 44, 0, 44, 32},
        {"claims more than held", 44, 0xFFFFFFFFu, 44, 44},
        {"longer than asked for", 400, 92, 44, 44},
        {"a limit below the fixed part", 44, 3, 0, 32},
        {"a property as large as asked", ReplyBytes::PropertyLimit(1024), 1024, ReplyBytes::PropertyLimit(1024),
         ReplyBytes::PropertyLimit(1024)},
    };
    for (const Case& c : cases) {
        Bytes b = Reply(c.held, c.units);
        EXPECT_EQ(ReplyBytes::Take(b.empty() ? nullptr : b.data(), c.held, c.limit).size(), c.kept) << c.what;
    }
}

TEST(ReplyBytes, WordsOutsideTheReplyReadAsNothing)
{
    // A GetWindowAttributes reply whose length leaves out the word of the event masks.
    Bytes attributes = Reply(44, 0);
    Put32(attributes, ReplyBytes::kAllEventMasks, 0x00180000);
    EXPECT_EQ(Take(attributes, 44).AllEventMasks(), 0u);
    Put32(attributes, 4, 3);
    EXPECT_EQ(Take(attributes, 44).AllEventMasks(), 0x00180000u);

    int opcode = -1, firstEvent = -1;
    EXPECT_FALSE(ReplyBytes().ExtensionPresent(&opcode, &firstEvent));
    EXPECT_EQ(opcode, -1);
    Bytes shm = Reply(32, 0);
    shm[ReplyBytes::kPresent] = 1;
    shm[ReplyBytes::kMajorOpcode] = 130;
    shm[ReplyBytes::kFirstEvent] = 65;
    EXPECT_TRUE(Take(shm, 32).ExtensionPresent(&opcode, &firstEvent));
    EXPECT_EQ(opcode, 130);
    EXPECT_EQ(firstEvent, 65);

    Bytes focus = Reply(32, 0);
    Put32(focus, ReplyBytes::kFocus, 0x00400007);
    EXPECT_EQ(Take(focus, 32).Focus(), 0x00400007u);
    EXPECT_EQ(ReplyBytes().Focus(), 0u);

    Bytes atom = Reply(32, 0);
    Put32(atom, ReplyBytes::kAtom, 0x000001A2);
    EXPECT_EQ(Take(atom, 32).AtomValue(), 0x1A2u);
    EXPECT_EQ(ReplyBytes().AtomValue(), 0u);
}

TEST(ReplyBytes, PropertyItemsAreBoundedByTheReplyAndTheQuestion)
{
    const uint32_t kAtom = 4, kCardinal = 6;
    struct Case {
        const char* what;
        Bytes reply;
        uint32_t maxItems;
        std::vector<long> items;
    };
    const Case cases[] = {
        {"as the server sends it", Property(32, kAtom, 3, {301, 302, 303}), 64, {301, 302, 303}},
        {"a count beyond the data", Property(32, kAtom, 0xFFFFFFFFu, {301, 302}), 64, {301, 302}},
        {"more than asked for", Property(32, kAtom, 3, {301, 302, 303}), 2, {301, 302}},
        {"a smaller count than the data", Property(32, kAtom, 1, {301, 302}), 64, {301}},
        {"another type", Property(32, kCardinal, 2, {301, 302}), 64, {}},
        {"format 8", Property(8, kAtom, 8, {301, 302}), 64, {}},
        {"format 16", Property(16, kAtom, 4, {301, 302}), 64, {}},
        {"no such property", Property(0, 0, 0, {}), 64, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Take(c.reply, ReplyBytes::PropertyLimit(64)).Items(kAtom, c.maxItems), c.items) << c.what;

    // A length that claims more items than the buffer holds reads only those there.
    Bytes lying = Property(32, kAtom, 1000, {301, 302});
    Put32(lying, 4, 1000);
    EXPECT_EQ(Take(lying, ReplyBytes::PropertyLimit(1000)).Items(kAtom, 1000), (std::vector<long>{301, 302}));
    // An item whose high bit is set stays the 32-bit value it was.
    EXPECT_EQ(Take(Property(32, kAtom, 1, {0x80000001u}), 64).Items(kAtom, 1), (std::vector<long>{0x80000001L}));
}

}  // namespace
