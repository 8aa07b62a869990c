// The 16-bit handle table, far-pointer tokens and global memory blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/api/windows.h"
#include "platform/common/FarPtr.h"
#include "platform/common/Handles.h"

namespace {

using win16::HandleKind;

TEST(HandleTableTest, HandlesAreNonZeroAndOfTheirKind)
{
    int object = 0;
    uint16_t pen = win16::AllocHandle(HandleKind::Pen, &object);
    EXPECT_GE(pen, 0x100) << "small values mean other things where a handle is expected";
    EXPECT_EQ(win16::HandleObject(pen, HandleKind::Pen), &object);
    EXPECT_EQ(win16::HandleObject(pen, HandleKind::Brush), nullptr) << "a handle of another kind";
    EXPECT_EQ(win16::HandleKindOf(pen), HandleKind::Pen);
    EXPECT_EQ(win16::HandleObject(0, HandleKind::Pen), nullptr);
    EXPECT_EQ(win16::HandleObject(0xFFFF, HandleKind::Window), nullptr);
    win16::FreeHandle(pen);
    EXPECT_EQ(win16::HandleObject(pen, HandleKind::Pen), nullptr);
    EXPECT_EQ(win16::HandleKindOf(pen), HandleKind::Free);
    win16::FreeHandle(pen);  // a second free is harmless
}

TEST(HandleTableTest, FreedHandlesComeBackLast)
{
    int object = 0;
    uint16_t first = win16::AllocHandle(HandleKind::Brush, &object);
    win16::FreeHandle(first);
    std::set<uint16_t> seen;
    int before = win16::LiveHandles(HandleKind::Free);
    // Every other handle is handed out before the freed one comes round again.
    for (int i = 0; i < before - 1; ++i) {
        uint16_t h = win16::AllocHandle(HandleKind::Brush, &object);
        ASSERT_NE(h, first) << "after " << i << " allocations";
        ASSERT_NE(h, 0);
        ASSERT_TRUE(h < 0xFFFE);
        seen.insert(h);
    }
    EXPECT_EQ(int(seen.size()), before - 1) << "no handle given twice";
    EXPECT_EQ(win16::LiveHandles(HandleKind::Free), 1);
    EXPECT_EQ(win16::AllocHandle(HandleKind::Brush, &object), first);
    EXPECT_EQ(win16::LiveHandles(HandleKind::Free), 0);
    for (uint16_t h : seen)
        win16::FreeHandle(h);
    win16::FreeHandle(first);
    EXPECT_EQ(win16::LiveHandles(HandleKind::Free), before);
}

TEST(HandleTableTest, AllHandlesInUseAbortsWithMessage)
{
    EXPECT_DEATH(
        {
            int object = 0;
            for (;;)
                win16::AllocHandle(HandleKind::Font, &object);
        },
        "all .* handles are in use");
}

TEST(FarPointerTest, TokensNameTheirPointers)
{
    EXPECT_EQ(PtrToLParam(nullptr), 0);
    EXPECT_EQ(LParamToRawPtr(0), nullptr);
    int a = 0, b = 0;
    LPARAM ta = PtrToLParam(&a);
    EXPECT_NE(ta, 0);
    EXPECT_EQ(PtrToLParam(&a), ta) << "the same pointer, the same token";
    EXPECT_NE(PtrToLParam(&b), ta);
    EXPECT_EQ(LParamToPtr<int>(ta), &a);
    EXPECT_EQ(LParamToRawPtr(0x12345), nullptr) << "a number that is no token";
}

TEST(FarPointerTest, PermanentTokensOutliveTransientOnes)
{
    static char block[70000];
    int keep = 0;
    LPARAM permanent = PtrToLParam(&keep, true);
    LPARAM early = PtrToLParam(&block[0]);
    for (size_t i = 1; i < sizeof block; ++i)
        PtrToLParam(&block[i]);
    EXPECT_EQ(LParamToRawPtr(permanent), &keep);
#ifdef NDEBUG
    EXPECT_EQ(LParamToRawPtr(early), nullptr) << "evicted: refused, never another pointer";
#else
    EXPECT_DEATH(LParamToRawPtr(early), "stale far-pointer token");
#endif
    EXPECT_EQ(LParamToRawPtr(PtrToLParam(&block[sizeof block - 1])), &block[sizeof block - 1]);
    LPARAM again = PtrToLParam(&block[0]);
    EXPECT_NE(again, early);
    EXPECT_EQ(LParamToRawPtr(again), &block[0]);
    EXPECT_EQ(PtrToLParam(&keep), permanent) << "a transient request finds the permanent token";
}

// The same pointer asked for again after others pushed its token out, whether or not it was
// asked for in between, and a permanent token asked for after a transient one.
TEST(FarPointerTest, APointerAskedAgainHasALiveToken)
{
    static char block[8 * 70000];
    LPARAM first = PtrToLParam(&block[0]);
    // Pointers 8 bytes apart, none of them a multiple of 128 bytes from the first.
    for (size_t i = 1; i < 70000; ++i)
        if (i % 16 != 0)
            PtrToLParam(&block[8 * i]);
    LPARAM again = PtrToLParam(&block[0]);
    EXPECT_NE(again, first) << "a pushed-out token is not handed out again";
    EXPECT_EQ(LParamToRawPtr(again), &block[0]);

    int value = 0;
    LPARAM transient = PtrToLParam(&value);
    LPARAM permanent = PtrToLParam(&value, true);
    EXPECT_NE(permanent, transient) << "a permanent token is made for the pointer";
    EXPECT_EQ(PtrToLParam(&value), permanent) << "then found for transient requests";
    EXPECT_EQ(LParamToRawPtr(permanent), &value);
}

// 65 536 newer tokens push a transient one out; a kept one stays until it is released as often
// as it was kept, and a token that was never handed out is no stale one.
TEST(FarPointerTest, KeptTokensOutliveTheRing)
{
    static char block[2 * 70000];
    int kept = 0;
    const LPARAM token = PtrToLParam(&kept);
    EXPECT_FALSE(win16::KeepToken(0x7FFF1234)) << "a number that is no live token";
    ASSERT_TRUE(win16::KeepToken(token));
    ASSERT_TRUE(win16::KeepToken(token));
    const size_t keptBefore = win16::KeptTokensForTest();
    for (size_t i = 0; i < 70000; ++i)
        EXPECT_NE(PtrToLParam(&block[i]), token);
    EXPECT_EQ(LParamToRawPtr(token), &kept);
    EXPECT_EQ(PtrToLParam(&kept), token) << "the pointer still has its kept token";

    win16::ReleaseToken(token);
    for (size_t i = 70000; i < 140000; ++i)
        PtrToLParam(&block[i]);
    EXPECT_EQ(LParamToRawPtr(token), &kept) << "kept twice, released once";
    win16::ReleaseToken(token);
    EXPECT_EQ(win16::KeptTokensForTest(), keptBefore - 1);
    for (size_t i = 0; i < 70000; ++i)
        PtrToLParam(&block[i]);
#ifdef NDEBUG
    EXPECT_EQ(LParamToRawPtr(token), nullptr);
#else
    EXPECT_DEATH(LParamToRawPtr(token), "stale far-pointer token");
#endif
    // Numbers beyond the last one handed out are no tokens yet, not stale ones.
    EXPECT_EQ(LParamToRawPtr(LPARAM(0xFFFFFFF0u)), nullptr);
}

TEST(GlobalMemTest, AllocLockUnlockFree)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1000);
    ASSERT_NE(h, 0);
    EXPECT_EQ(win16::HandleKindOf(h), HandleKind::Global);
    EXPECT_EQ(GlobalSize(h), 1000u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::count(p, p + 1000, 0), 1000) << "GMEM_ZEROINIT";
    p[999] = 7;
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h)) << "lock count back to zero";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), 0) << "0 on success";
    EXPECT_EQ(GlobalFree(h), h) << "the handle on failure";
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(GlobalMemTest, BadHandlesAreRefused)
{
    int object = 0;
    uint16_t pen = win16::AllocHandle(HandleKind::Pen, &object);
    for (HGLOBAL bad : {HGLOBAL(0), HGLOBAL(1), HGLOBAL(0x7777), HGLOBAL(pen)}) {
        EXPECT_EQ(GlobalLock(bad), nullptr) << bad;
        EXPECT_EQ(GlobalSize(bad), 0u) << bad;
        EXPECT_FALSE(GlobalUnlock(bad)) << bad;
        EXPECT_EQ(GlobalFree(bad), bad) << bad;
        EXPECT_EQ(GlobalReAlloc(bad, 10, GMEM_MOVEABLE), 0) << bad;
    }
    EXPECT_EQ(win16::HandleObject(pen, HandleKind::Pen), &object) << "GlobalFree left the pen alone";
    win16::FreeHandle(pen);
}

TEST(GlobalMemTest, ReAllocKeepsContentAndHandle)
{
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 4);
    ASSERT_NE(h, 0);
    std::memcpy(GlobalLock(h), "abcd", 4);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 100000u);
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    EXPECT_EQ(std::count(p + 4, p + 100000, 0), 100000 - 4) << "the grown part is zeroed";
    // Locked, the block cannot move: it may shrink where it is, not grow.
    EXPECT_EQ(GlobalReAlloc(h, 200000, 0), 0);
    EXPECT_EQ(GlobalReAlloc(h, 2, 0), h);
    EXPECT_EQ(GlobalSize(h), 2u);
    EXPECT_EQ(GlobalLock(h), p);
    GlobalUnlock(h);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0);
}

TEST(GlobalMemTest, EmptyAndOversizedBlocks)
{
    // A movable block of size 0 exists but is discarded: it has no memory to lock.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), h);
    EXPECT_NE(GlobalLock(h), nullptr);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0), 0);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0x01000000), 0) << "more than Windows 3.1 hands out";
}

}  // namespace
