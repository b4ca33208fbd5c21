// Movable global memory: allocation, contents kept across resizing, locks,
// failures that leave the block intact.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/globalmem.h"

namespace {

// Drives the movable-block calls through their handles and checks what a caller can rely on: size,
// contents, lock count and the results of failures. The fixture notes the global block count
// before the body and compares it afterwards, so a test has to free whatever it allocates. Bytes
// are reached by locking a handle, and the pointer is fetched anew after a resize, since the block
// may have moved while the handle stayed the same. Failures are provoked with a hook whose state
// outlives a test, with bad handles and with a size above the limit.
class GlobalMemory : public ::testing::Test {
 protected:
  void SetUp() override { before = vd::GlobalBlockCount(); }
  void TearDown() override {
    // A planned failure that a test did not use up would otherwise strike an allocation of the
    // next test.
    vd::GlobalFailCancel();
    EXPECT_EQ(before, vd::GlobalBlockCount()) << "a block leaked";
  }
  std::size_t before = 0;
};

TEST_F(GlobalMemory, HandleOfALockedPointerIsItsBlock) {
  vd::HGLOBAL a = vd::GlobalAlloc(vd::GHND, 40);
  vd::HGLOBAL b = vd::GlobalAlloc(vd::GHND, 0);
  auto* pa = static_cast<char*>(vd::GlobalLock(a));
  void* pb = vd::GlobalLock(b);
  EXPECT_EQ(a, vd::GlobalHandle(pa));
  EXPECT_EQ(b, vd::GlobalHandle(pb));
  EXPECT_EQ(0, vd::GlobalHandle(pa + 1));  // not the start of a block
  char local[4] = {};
  EXPECT_EQ(0, vd::GlobalHandle(local));
  EXPECT_EQ(0, vd::GlobalHandle(nullptr));
  vd::GlobalUnlock(a);
  vd::GlobalUnlock(b);
  vd::GlobalFree(a);
  vd::GlobalFree(b);
}

TEST_F(GlobalMemory, NewBlockIsZeroedAndSized) {
  vd::HGLOBAL h = vd::GlobalAlloc(vd::GHND, 8 * 2048);
  ASSERT_NE(0, h);
  EXPECT_EQ(16384u, vd::GlobalSize(h));
  auto* p = static_cast<unsigned char*>(vd::GlobalLock(h));
  ASSERT_NE(nullptr, p);
  for (std::size_t i = 0; i < 16384; ++i) ASSERT_EQ(0, p[i]);
  vd::GlobalUnlock(h);
  EXPECT_EQ(0, vd::GlobalFree(h));
  // Success gives 0 and failure gives the handle back, so the second free of the same block
  // returns h.
  EXPECT_EQ(h, vd::GlobalFree(h));  // already gone
  EXPECT_EQ(0u, vd::GlobalSize(h));
  EXPECT_EQ(nullptr, vd::GlobalLock(h));
}

TEST_F(GlobalMemory, ResizingKeepsContentsAndZeroesNewBytes) {
  vd::HGLOBAL h = vd::GlobalAlloc(vd::GMEM_MOVEABLE, 4);
  std::memcpy(vd::GlobalLock(h), "ABCD", 4);
  vd::GlobalUnlock(h);
  ASSERT_EQ(h, vd::GlobalReAlloc(h, 70000, vd::GMEM_MOVEABLE));  // past 64 KB
  auto* p = static_cast<unsigned char*>(vd::GlobalLock(h));
  EXPECT_EQ(0, std::memcmp(p, "ABCD", 4));
  EXPECT_EQ(0, p[4]);
  EXPECT_EQ(0, p[69999]);
  // Marks the last byte, so the zero found there after shrinking and growing can't be left over
  // from the first growth.
  p[69999] = 'z';
  vd::GlobalUnlock(h);
  ASSERT_EQ(h, vd::GlobalReAlloc(h, 2, 0));  // shrink
  EXPECT_EQ(2u, vd::GlobalSize(h));
  ASSERT_EQ(h, vd::GlobalReAlloc(h, 70000, 0));  // grow again within the old room
  p = static_cast<unsigned char*>(vd::GlobalLock(h));
  // The shrink to 2 bytes gave up C and D, and growing again must not bring them back.
  EXPECT_EQ(0, std::memcmp(p, "AB\0\0", 4));
  EXPECT_EQ(0, p[69999]);  // bytes regained by growing are zero again
  vd::GlobalUnlock(h);
  vd::GlobalFree(h);
}

TEST_F(GlobalMemory, LockCountAndLockedBlockKeepsItsAddress) {
  vd::HGLOBAL h = vd::GlobalAlloc(vd::GMEM_MOVEABLE, 16);
  void* a = vd::GlobalLock(h);
  void* b = vd::GlobalLock(h);
  EXPECT_EQ(a, b);
  EXPECT_EQ(2u, vd::GlobalLockCount(h));
  // Locked: growing past its room without GMEM_MOVEABLE fails and keeps it.
  EXPECT_EQ(0, vd::GlobalReAlloc(h, 4096, 0));
  EXPECT_EQ(16u, vd::GlobalSize(h));
  // This third lock raises the count to 3, so two unlocks still leave the block locked and return
  // true (3 to 2, 2 to 1); the one that reaches 0 returns false.
  EXPECT_EQ(a, vd::GlobalLock(h));
  EXPECT_TRUE(vd::GlobalUnlock(h));
  EXPECT_TRUE(vd::GlobalUnlock(h));
  EXPECT_FALSE(vd::GlobalUnlock(h));
  EXPECT_FALSE(vd::GlobalUnlock(h));  // no count below zero
  EXPECT_EQ(0u, vd::GlobalLockCount(h));
  // The same call that failed above succeeds once the count is 0, because the block may move then.
  EXPECT_EQ(h, vd::GlobalReAlloc(h, 4096, 0));
  vd::GlobalFree(h);
}

TEST_F(GlobalMemory, ZeroSizedBlockHasAnAddressAndGrows) {
  vd::HGLOBAL h = vd::GlobalAlloc(vd::GMEM_MOVEABLE, 0);
  ASSERT_NE(0, h);
  EXPECT_EQ(0u, vd::GlobalSize(h));
  EXPECT_NE(nullptr, vd::GlobalLock(h));
  vd::GlobalUnlock(h);
  EXPECT_EQ(h, vd::GlobalReAlloc(h, 10, vd::GMEM_MOVEABLE));
  EXPECT_EQ(10u, vd::GlobalSize(h));
  vd::GlobalFree(h);
}

TEST_F(GlobalMemory, FailureHookFailsExactlyTheChosenAllocationOrGrowth) {
  vd::GlobalFailNext();
  EXPECT_EQ(0, vd::GlobalAlloc(vd::GMEM_MOVEABLE, 10));
  vd::HGLOBAL h = vd::GlobalAlloc(vd::GMEM_MOVEABLE, 10);  // one failure only
  ASSERT_NE(0, h);
  std::memcpy(vd::GlobalLock(h), "0123456789", 10);
  vd::GlobalUnlock(h);

  // Lets one allocation or growth pass and fails the next: 10 to 100 succeeds, 100 to 1000 fails,
  // and the repeat below succeeds because the failure is spent.
  vd::GlobalFailAfter(1);
  EXPECT_EQ(h, vd::GlobalReAlloc(h, 100, vd::GMEM_MOVEABLE));   // first growth succeeds
  EXPECT_EQ(0, vd::GlobalReAlloc(h, 1000, vd::GMEM_MOVEABLE));  // the second fails
  EXPECT_EQ(100u, vd::GlobalSize(h));
  EXPECT_EQ(0, std::memcmp(vd::GlobalLock(h), "0123456789", 10));  // nothing lost
  vd::GlobalUnlock(h);
  EXPECT_EQ(h, vd::GlobalReAlloc(h, 1000, vd::GMEM_MOVEABLE));
  vd::GlobalFree(h);
}

TEST_F(GlobalMemory, BadHandlesAreRefused) {
  EXPECT_EQ(0, vd::GlobalReAlloc(0, 10, vd::GMEM_MOVEABLE));
  EXPECT_EQ(0, vd::GlobalReAlloc(0xFFFE, 10, vd::GMEM_MOVEABLE));
  EXPECT_EQ(nullptr, vd::GlobalLock(0));
  EXPECT_FALSE(vd::GlobalUnlock(0));
  EXPECT_EQ(0u, vd::GlobalSize(0));
}

TEST_F(GlobalMemory, SizesBeyondMemoryFailWithoutHarm) {
  constexpr std::size_t huge = vd::GLOBAL_MAX_SIZE + 1;
  EXPECT_EQ(0, vd::GlobalAlloc(vd::GMEM_MOVEABLE, huge));
  vd::HGLOBAL h = vd::GlobalAlloc(vd::GMEM_MOVEABLE, 3);
  std::memcpy(vd::GlobalLock(h), "abc", 3);
  vd::GlobalUnlock(h);
  EXPECT_EQ(0, vd::GlobalReAlloc(h, huge, vd::GMEM_MOVEABLE));
  EXPECT_EQ(3u, vd::GlobalSize(h));
  EXPECT_EQ(0, std::memcmp(vd::GlobalLock(h), "abc", 3));
  vd::GlobalUnlock(h);
  vd::GlobalFree(h);
}

}  // namespace
