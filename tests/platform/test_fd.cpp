/*
 * Checks the owning descriptor wrapper and the full read and write helpers on real pipes. Closing
 * is confirmed by asking the system about the raw number, not by trusting the wrapper.
 */
#include "platform/fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vd {
namespace {

TEST(UniqueFd, ClosesOnceWhenItGoesOutOfScopeOrIsClosed) {
  int raw = -1;
  {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const UniqueFd reader(fds[0]);
    UniqueFd writer(fds[1]);
    raw = fds[0];
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.Valid());
    EXPECT_TRUE(writer.Close());  // closing nothing succeeds
    EXPECT_EQ(::fcntl(fds[1], F_GETFD), -1);
    UniqueFd moved = std::move(writer);
    EXPECT_FALSE(moved.Valid());
  }
  // The reader was closed by leaving the scope; its number must not have been reused by now.
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST(UniqueFd, FullReadAndWriteCarryOnOverShortCountsAndStopAtTheEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  UniqueFd reader(fds[0]);
  UniqueFd writer(fds[1]);
  std::vector<std::uint8_t> data(3000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  // Two writes; the reader asks for more than one write gave.
  ASSERT_TRUE(WriteFull(writer.Get(), data.data(), 1000));
  ASSERT_TRUE(WriteFull(writer.Get(), data.data() + 1000, 2000));
  // Without this, the read of 4000 bytes would wait forever after the first 3000.
  ASSERT_TRUE(writer.Close());
  std::vector<std::uint8_t> back(4000);
  EXPECT_EQ(ReadFull(reader.Get(), back.data(), back.size()), 3000);
  back.resize(3000);
  EXPECT_EQ(back, data);
  EXPECT_EQ(ReadFull(reader.Get(), back.data(), 10), 0);
  EXPECT_EQ(ReadFull(-1, back.data(), 10), -1);
  EXPECT_FALSE(WriteFull(-1, data.data(), 10));
}

}  // namespace
}  // namespace vd
