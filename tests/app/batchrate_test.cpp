// The status line's batch figures under the fake clock: the rate over the last seconds,
// the time left, nothing before enough is known, a stalled line and the end of a batch.
#include <gtest/gtest.h>

#include <string>

#include "app/batchrate.h"
#include "platform/clock.h"

namespace vd {
namespace {

// A batch under a fake clock started close to the 32-bit wrap, so every span crosses it.
struct Batch {
  explicit Batch(std::uint32_t files, std::optional<std::uint64_t> bytes) { rate.Start(files, bytes); }
  // `bytes` moved in one block every second for `seconds` seconds.
  void Steady(std::uint64_t bytes, int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock.Advance(1000);
      rate.Moved(bytes);
    }
  }
  FakeClock clock{0xFFFFF000u};
  ScopedClock scoped{clock};
  BatchRate rate;
};

TEST(BatchRate, NothingBeforeTwoSecondsThenRateAndTimeLeft) {
  Batch b(40, 40 * 4096);
  EXPECT_EQ(b.rate.Text(), "");  // no file yet
  b.rate.BeginFile(1, 4096);
  b.Steady(1024, 1);
  EXPECT_EQ(b.rate.Text(), "1 of 40 file(s)");
  EXPECT_FALSE(b.rate.Rate());
  b.Steady(1024, 1);
  // 2048 bytes in 2 s; left: 39 files of 4096 and 2048 of the first, at 1024 bytes/s.
  EXPECT_EQ(b.rate.Text(), "1 of 40 file(s), 1.0 KB/s, 2:38 left");
  EXPECT_EQ(b.rate.SecondsLeft(), 158u);
}

TEST(BatchRate, RateFollowsTheLastFiveSeconds) {
  Batch b(2, std::nullopt);
  b.rate.BeginFile(1, 0);
  b.Steady(5734, 10);                                    // 5.6 KB/s
  EXPECT_EQ(b.rate.Text(), "1 of 2 file(s), 5.6 KB/s");  // bytes unknown: no time left
  b.rate.BeginFile(2, 0);
  b.Steady(1024, 2);  // three seconds of the old rate are still in the window
  EXPECT_EQ(FormatRate(*b.rate.Rate()), "3.8 KB/s");
  b.Steady(1024, 3);  // only the new rate is left
  EXPECT_EQ(b.rate.Text(), "2 of 2 file(s), 1.0 KB/s");
}

TEST(BatchRate, StalledLineAndRecovery) {
  Batch b(3, 3 * 10240);
  // A line that never moves a byte stalls as well.
  BatchRate silent;
  silent.Start(1, 100);
  silent.BeginFile(1, 100);
  b.rate.BeginFile(1, 10240);
  b.Steady(2048, 3);
  b.clock.Advance(4999);
  EXPECT_FALSE(b.rate.Stalled());
  EXPECT_EQ(silent.Text(), "1 of 1 file(s), stalled");
  b.clock.Advance(1);
  EXPECT_TRUE(b.rate.Stalled());
  EXPECT_EQ(b.rate.Text(), "1 of 3 file(s), stalled");
  EXPECT_FALSE(b.rate.SecondsLeft());
  // The first block after the stall is taken over the six seconds since the block before
  // it: 2048 bytes in 6 s; 2048 of this file and two more files left.
  b.Steady(2048, 1);
  EXPECT_EQ(b.rate.Text(), "1 of 3 file(s), 0.3 KB/s, 1:06 left");
}

TEST(BatchRate, SkippedFilesRetriesAndTheEnd) {
  Batch b(3, 3000 + 5000 + 2000);
  b.rate.BeginFile(1, 3000);
  b.Steady(1000, 2);
  b.rate.BeginFile(1, 3000);  // a retry starts the file again: 3000 + 5000 + 2000 left
  EXPECT_EQ(b.rate.SecondsLeft(), 10u);
  b.rate.BeginFile(2, 5000);  // the first one was skipped after all: 7000 left
  EXPECT_EQ(b.rate.SecondsLeft(), 7u);
  b.Steady(2500, 2);
  b.rate.BeginFile(3, 2000);
  b.Steady(1000, 2);
  EXPECT_EQ(b.rate.Text(), "3 of 3 file(s), 1.6 KB/s, 0:00 left");
}

TEST(BatchRate, Formats) {
  const struct {
    std::uint64_t seconds;
    const char* text;
  } times[] = {{0, "0:00"}, {59, "0:59"}, {80, "1:20"}, {3599, "59:59"}, {3600, "1:00:00"}, {36061, "10:01:01"}};
  for (const auto& t : times) EXPECT_EQ(FormatTimeLeft(t.seconds), t.text) << t.seconds;
  const struct {
    double rate;
    const char* text;
  } rates[] = {{0, "0.0 KB/s"},      {51.2, "0.1 KB/s"},   {1024, "1.0 KB/s"},
               {5734.4, "5.6 KB/s"}, {5836.8, "5.7 KB/s"}, {1048576, "1024.0 KB/s"}};
  for (const auto& r : rates) EXPECT_EQ(FormatRate(r.rate), r.text) << r.rate;
}

}  // namespace
}  // namespace vd
