// The transport on a scripted line with the fake clock: counter readings, deadlines, the
// preamble hunt, time-outs measured after the last byte, retries and the sequence check.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "link/catalogue.h"
#include "link/fake_line.h"
#include "link/transport.h"
#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/scripted_host.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace vd::lx;

TEST(LinkCounter, CatchUpAndStepReadings) {
  struct Case {
    std::uint32_t counter, system, catchUp, step;
  } cases[] = {
      {1000, 1000, 1000, 1000},          // same value
      {1000, 1005, 1005, 1005},          // a little ahead
      {1000, 1010, 1010, 1010},          // 10 ms ahead: the step takes it too
      {1000, 1500, 1500, 1001},          // far ahead: the step advances by 1 ms only
      {1000, 500, 1000, 1000},           // less than 1000 ms behind: ignored
      {5000, 4000, 4000, 5001},          // 1000 ms behind: restarted clock taken / stepped
      {0xFFFFFFF0u, 5, 5, 0xFFFFFFF1u},  // wrapped past zero: 21 ms ahead
  };
  for (const Case& c : cases) {
    LinkCounter a, b;
    a.Set(c.counter);
    b.Set(c.counter);
    EXPECT_EQ(a.CatchUp(c.system), c.catchUp) << c.counter << " " << c.system;
    EXPECT_EQ(b.Step(c.system), c.step) << c.counter << " " << c.system;
  }
}

TEST(LinkCounter, DeadlinesWithWrapAround) {
  struct Case {
    std::uint32_t now, start, deadline;
    bool reached;
  } cases[] = {
      {100, 100, 3100, false},
      {3099, 100, 3100, false},
      {3100, 100, 3100, true},
      {5000, 100, 3100, true},
      // deadline wrapped past zero
      {0xFFFFFF00u, 0xFFFFFF00u, 2744, false},
      {5, 0xFFFFFF00u, 2744, false},
      {2744, 0xFFFFFF00u, 2744, true},
      {0xFFFFFF80u, 0xFFFFFF00u, 2744, false},
      // the counter went past zero (or the system count restarted) while the deadline did
      // not wrap: the wait is over rather than lasting until the counter comes round again
      {0x00000388u, 0xFFFFF000u, 0xFFFFFBB8u, true},
      {200, 5000, 8000, true},
  };
  for (const Case& c : cases) EXPECT_EQ(DeadlineReached(c.now, c.start, c.deadline), c.reached) << c.now;
}

class TransportTest : public ::testing::Test {
 protected:
  TransportTest() : scoped_(clock_), line_(clock_) {
    t_.Attach(&line_, 19200);
    t_.ResetPump();
  }
  // The palmtop answers every request with `fields` of the request's type and sequence.
  void AnswerWith(const Bytes& fields, std::uint32_t delay = 5) {
    line_.SetResponder([fields, delay](vdtest::FakeLine& l, const RawFrame& f) {
      l.Arrive(EncodeFrame(f.type, f.sequence, 0, fields), delay);
    });
  }
  vd::FakeClock clock_{100000};
  vd::ScopedClock scoped_;
  vdtest::FakeLine line_;
  Transport t_;
  LinkConnection c_;
};

TEST_F(TransportTest, SilentPalmtopFailsAfterTwoSendsOfThreeSecondsEach) {
  c_.sequence = 9;
  const std::uint32_t start = clock_.Now();
  EXPECT_EQ(t_.Exchange(c_, kGreeting, {}, 0), kNoReply);
  ASSERT_EQ(line_.frames().size(), 2u);
  EXPECT_EQ(line_.frames()[0].sequence, 9);
  EXPECT_EQ(line_.frames()[1].sequence, 9);
  EXPECT_GE(line_.frameTimes()[1] - line_.frameTimes()[0], 3000u);
  EXPECT_LT(line_.frameTimes()[1] - line_.frameTimes()[0], 3100u);
  EXPECT_GE(clock_.Now() - start, 6000u);
  EXPECT_LT(clock_.Now() - start, 6300u);
  EXPECT_EQ(c_.sequence, 9);
  // The waits sleep in the line, never spin: about one per pump interval.
  EXPECT_LT(line_.waits(), 6000 / 30 * 2 + 20);
}

// A host whose only events are the platform queue's is pumped only when a message waits
// or a timer falls due, each tick within a pump interval; a host with events of its own
// (a window system's) is still pumped every 30 ms.
TEST_F(TransportTest, WaitsWakeToPumpOnlyWhenAPumpCanFindWork) {
  struct Case {
    const char* what;
    bool ownEvents;
    vd::UINT timerMs;  // 0: no timer
    bool linkTimer;    // the link's own timer runs on the window (its ticks are discarded)
    int minWaits, maxWaits;
  } cases[] = {
      {"plain host, nothing queued", false, 0, false, 2, 8},
      {"plain host, the link timer", false, 0, true, 2, 8},
      {"plain host, a 100 ms timer", false, 100, true, 6000 / 100, 6000 / 100 * 2 + 20},
      {"host with events of its own", true, 0, false, 6000 / 30 - 10, 6000 / 30 * 2 + 20},
  };
  for (const Case& c : cases) {
    vd::ScriptedEventHost scripted;
    vd::PlainEventHost plain;
    vd::ScopedEventHost host(c.ownEvents ? static_cast<vd::EventHost&>(scripted) : plain);
    std::vector<std::uint32_t> ticks;
    int linkTicks = 0;
    const vd::HWND w = vd::CreateWindowHandle([&](vd::HWND, vd::UINT m, vd::WPARAM id, vd::LPARAM) -> vd::LRESULT {
      if (m == vd::WM_TIMER) id == kLinkTimerId ? ++linkTicks : (ticks.push_back(clock_.Now()), 0);
      return 0;
    });
    if (c.timerMs) vd::SetTimer(w, 1, c.timerMs);
    if (c.linkTimer) vd::SetTimer(w, kLinkTimerId, kLinkTimerPeriod);
    t_.SetLinkWindow(c.linkTimer ? w : 0);
    vdtest::FakeLine line(clock_);
    t_.Attach(&line, 19200);
    t_.ResetPump();
    const std::uint32_t start = clock_.Now();
    EXPECT_EQ(t_.Exchange(c_, kGreeting, {}, 0), kNoReply) << c.what;
    EXPECT_GE(line.waits(), c.minWaits) << c.what;
    EXPECT_LE(line.waits(), c.maxWaits) << c.what;
    if (c.ownEvents) {
      EXPECT_GE(scripted.Pumps(), 6000u / 30 - 10) << c.what;
    }
    EXPECT_EQ(linkTicks, 0) << c.what << ": the link's ticks reached the window";
    if (c.timerMs) {
      ASSERT_GE(ticks.size(), 6000u / c.timerMs - 2) << c.what;
      // Each tick falls due one period after the previous one was taken, and is dispatched
      // within a pump interval of that.
      std::uint32_t previous = start;
      for (std::uint32_t at : ticks) {
        EXPECT_LE(at - previous, c.timerMs + 30) << c.what;
        previous = at;
      }
    }
    vd::DestroyWindow(w);
  }
}

// A reply arriving at the line's pace wakes the link once when it begins, then only when
// the bytes known to be on their way can have come: the rest of a reply without data, its
// data length, then the data and the rest. (Speeds whose byte time is a whole number of
// milliseconds, with the block size of a read at about that speed.)
TEST_F(TransportTest, AReplyArrivingAtLineSpeedWakesTheLinkAFewTimes) {
  Bytes entry = {0, 0, 0, 0, 23, 0};
  entry.resize(entry.size() + 23, 'A');
  entry.insert(entry.end(), {1, 0, 0, 0});
  for (std::uint32_t speed : {10000u, 1250u}) {
    const std::size_t blockSize = speed / 1200 * 128;
    Bytes data = {0, 0, 0, 0, static_cast<std::uint8_t>(blockSize), static_cast<std::uint8_t>(blockSize >> 8)};
    data.resize(data.size() + blockSize, 0x55);
    // DLE bytes go doubled over the line, a few among the data or all of them: the link
    // expects as many among the rest as it saw in the part it has.
    Bytes someDles = data, dles = data;
    for (std::size_t i = 6; i < someDles.size(); i += 16) someDles[i] = DLE;
    std::fill(dles.begin() + 6, dles.end(), DLE);
    struct Case {
      const char* what;
      std::uint8_t type;
      Bytes fields;
      int maxWaits;
    } cases[] = {
        {"write block: status and value", kWriteBlock, {0, 0, 0, 0, 0, 4}, 2},
        {"greeting: two zero bytes", kGreeting, {0, 0}, 2},
        {"read block: a block of data", kReadBlock, data, 3},
        {"read block: a block with some DLE bytes", kReadBlock, someDles, 4},
        {"read block: a block of DLE bytes", kReadBlock, dles, 4},
        {"find next: an entry and the more flag", kFindNext, entry, 3},
    };
    for (const Case& c : cases) {
      vdtest::FakeLine line(clock_);
      t_.Attach(&line, speed);
      // 10 bit times a byte, each way; the reply's first byte 20 ms after the request is in.
      const std::uint32_t spacing = 10000 / speed;
      std::uint32_t requestBytes = 0;
      line.SetResponder([&c, &requestBytes, spacing](vdtest::FakeLine& l, const RawFrame& f) {
        requestBytes = static_cast<std::uint32_t>(l.sent().size());
        l.Arrive(EncodeFrame(f.type, f.sequence, 0, c.fields), requestBytes * spacing + 20, spacing);
      });
      LinkConnection conn;
      const std::uint32_t start = clock_.Now();
      ASSERT_EQ(t_.Exchange(conn, c.type, {}, 0), kExchangeOk) << c.what;
      EXPECT_LE(line.waits(), c.maxWaits) << c.what << " at " << speed;
      // The link has the reply soon after its last byte came.
      const auto replyBytes = static_cast<std::uint32_t>(EncodeFrame(c.type, 0, 0, c.fields).size());
      EXPECT_LE(clock_.Now() - start, (requestBytes + replyBytes - 1) * spacing + 20 + 3 * spacing + 5)
          << c.what << " at " << speed;
    }
  }
}

// The DLE bytes of a file's last block foretell those of the next one from its start (no
// wake-up for the doubled bytes at the end); a newly opened file starts afresh, so plain
// data after dense data is not waited for longer than it takes.
TEST_F(TransportTest, TheDleBytesOfAFilesLastBlockForetellTheNextOnes) {
  const std::uint32_t speed = 10000, spacing = 1;  // 1 ms a byte
  Bytes dense = {0, 0, 0, 0, 0x00, 0x04}, plain = dense;
  for (int i = 0; i < 1024; ++i) dense.push_back(i % 16 == 0 ? DLE : 0x55);
  plain.resize(plain.size() + 1024, 0x55);
  vdtest::FakeLine line(clock_);
  t_.Attach(&line, speed);
  const Bytes* fields = &dense;
  std::uint32_t replyEnd = 0;
  line.SetResponder([&](vdtest::FakeLine& l, const RawFrame& f) {
    const Bytes reply = EncodeFrame(f.type, f.sequence, 0, f.type == kReadBlock ? *fields : Bytes{0, 0, 0, 0, 1, 0});
    const std::uint32_t start = clock_.Now() + 20;
    replyEnd = start + spacing * static_cast<std::uint32_t>(reply.size() - 1);
    l.Arrive(reply, 20, spacing);
  });
  LinkConnection conn;
  std::vector<int> waits;
  for (const Bytes* block : {&dense, &dense, &plain}) {
    if (block == &plain) {
      ASSERT_EQ(t_.Exchange(conn, kOpenFile, {}, 0), kExchangeOk);
    }
    fields = block;
    const int before = line.waits();
    ASSERT_EQ(t_.Exchange(conn, kReadBlock, {}, 0), kExchangeOk);
    waits.push_back(line.waits() - before);
    EXPECT_LE(clock_.Now() - replyEnd, 3 * spacing + 5) << waits.size();
  }
  EXPECT_GT(waits[0], 3);  // the first block: the doubled bytes come after the data sleep
  EXPECT_LE(waits[1], 3);  // the second: waited for with the data
  EXPECT_LE(waits[2], 3);
}

TEST_F(TransportTest, ReplyTimeOutCountsFromTheLastByteReceived) {
  // The reply trickles in, one byte every 125 ms, and stops 4 bytes before its end: its
  // last byte comes 10 + 15 x 125 = 1885 ms after the request.
  line_.SetResponder([](vdtest::FakeLine& l, const RawFrame& f) {
    Bytes frame = EncodeFrame(f.type, f.sequence, 0, Bytes{0, 0, 0, 0, 0, 0});
    if (l.frames().size() == 1) frame.resize(frame.size() - 4);
    l.Arrive(frame, 10, 125);
  });
  EXPECT_EQ(t_.Exchange(c_, kSelectDrive, FieldWriter().Drive('C').bytes(), 0), kExchangeOk);
  ASSERT_EQ(line_.frames().size(), 2u);
  const std::uint32_t gap = line_.frameTimes()[1] - line_.frameTimes()[0];
  EXPECT_GE(gap, 1885u + 3000u);
  EXPECT_LT(gap, 1885u + 3100u);
}

TEST_F(TransportTest, PreambleHuntThroughNoiseButNotFourSyn) {
  struct Case {
    const char* what;
    Bytes noise;
    std::size_t sends;
  } cases[] = {
      {"stray SYN bytes and a broken preamble", {0x41, 0x16, 0x16, 0x10, 0x16, 0x16, 0x16, 0x10, 0x00, 0x7F}, 1},
      {"four SYN bytes", {0x16}, 2},
  };
  for (const Case& c : cases) {
    vdtest::FakeLine line(clock_);
    t_.Attach(&line, 19200);
    line.SetResponder([&c](vdtest::FakeLine& l, const RawFrame& f) {
      Bytes in = l.frames().size() == 1 ? c.noise : Bytes{};
      const Bytes frame = EncodeFrame(f.type, f.sequence, 0, Bytes(2, 0));
      in.insert(in.end(), frame.begin(), frame.end());
      l.Arrive(in, 5, 1);
    });
    LinkConnection conn;
    EXPECT_EQ(t_.Exchange(conn, kGreeting, {}, 0), kExchangeOk) << c.what;
    EXPECT_EQ(line.frames().size(), c.sends) << c.what;
    EXPECT_EQ(conn.sequence, 1) << c.what;
  }
}

TEST_F(TransportTest, BadChecksumIsResentWithTheSameSequenceThenGivesUp) {
  line_.SetResponder([](vdtest::FakeLine& l, const RawFrame& f) {
    Bytes frame = EncodeFrame(f.type, f.sequence, 0, Bytes(2, 0));
    frame.back() ^= 1;
    l.Arrive(frame, 5);
  });
  c_.sequence = 4;
  EXPECT_EQ(t_.Exchange(c_, kGreeting, {}, 0), kNoReply);
  ASSERT_EQ(line_.frames().size(), 2u);
  EXPECT_EQ(line_.frames()[1].sequence, 4);
}

TEST_F(TransportTest, OutcomesOfAValidReply) {
  struct Case {
    const char* what;
    std::uint8_t type;
    Bytes fields;
    int seqOffset;
    LinkResult result;
    std::uint8_t sequenceAfter;
  } cases[] = {
      {"success", kSelectDrive, {0, 0, 0, 0, 0, 0}, 0, kExchangeOk, 6},
      {"nonzero status: counter still advances", kSelectDrive, {5, 0, 0, 0, 0, 0}, 0, kPalmtopError, 6},
      {"late duplicate", kSelectDrive, {0, 0, 0, 0, 0, 0}, -1, kWrongSequence, 4},
      {"end of listing", kFindNext, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, kEndOfListing, 6},
  };
  for (const Case& c : cases) {
    vdtest::FakeLine line(clock_);
    t_.Attach(&line, 19200);
    line.SetResponder([&c](vdtest::FakeLine& l, const RawFrame& f) {
      // The rest of a refused reply keeps arriving: it must be emptied out.
      Bytes in = EncodeFrame(f.type, static_cast<std::uint8_t>(f.sequence + c.seqOffset), 0, c.fields);
      in.push_back(0x99);
      l.Arrive(in, 5, 0);
    });
    LinkConnection conn;
    conn.sequence = 5;
    EXPECT_EQ(t_.Exchange(conn, c.type, {}, 0), c.result) << c.what;
    EXPECT_EQ(conn.sequence, c.sequenceAfter) << c.what;
    EXPECT_EQ(line.frames().size(), 1u) << c.what;
    if (c.result != kExchangeOk) {
      EXPECT_EQ(line.pending(), 0u) << c.what << ": receive queue emptied";
    }
  }
}

TEST_F(TransportTest, WrongReplyTypeGives26) {
  line_.SetResponder(
      [](vdtest::FakeLine& l, const RawFrame& f) { l.Arrive(EncodeFrame(kGreeting, f.sequence, 0, Bytes(2, 0)), 5); });
  EXPECT_EQ(t_.Exchange(c_, kFarewell, {}, 0), kWrongType);
}

TEST_F(TransportTest, NonzeroZeroTailIsMalformedAndTheGreetingIsRepeated) {
  line_.SetResponder([](vdtest::FakeLine& l, const RawFrame& f) {
    l.Arrive(EncodeFrame(f.type, f.sequence, 0, l.frames().size() == 1 ? Bytes{0, 7} : Bytes{0, 0}), 5);
  });
  EXPECT_EQ(t_.Exchange(c_, kGreeting, {}, 0), kExchangeOk);
  EXPECT_EQ(line_.frames().size(), 2u);
}

// What is left of a malformed reply is emptied out before the request goes again: a tail
// ending in SYN would otherwise break the preamble of the good reply.
TEST_F(TransportTest, LeftoverOfAMalformedReplyDoesNotSpoilTheNextOne) {
  Bytes bad;
  for (int first = 1; first < 256 && (bad.empty() || bad.back() != SYN); ++first)
    for (int second = 0; second < 256; ++second) {
      bad = EncodeFrame(kSelectDrive, 0, 0,
                        Bytes{0, 0, 0, 0, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)});
      if (bad.back() == SYN) break;
    }
  ASSERT_EQ(bad.back(), SYN);
  line_.SetResponder([bad](vdtest::FakeLine& l, const RawFrame& f) {
    if (l.frames().size() == 1) {
      l.Arrive(bad, 5, 1);  // still arriving while the reader gives up on it
    } else {
      l.Arrive(EncodeFrame(f.type, f.sequence, 0, Bytes(6, 0)), 0);
    }
  });
  EXPECT_EQ(t_.Exchange(c_, kSelectDrive, FieldWriter().Drive('C').bytes(), 0), kExchangeOk);
  EXPECT_EQ(line_.frames().size(), 2u);
}

TEST_F(TransportTest, OverlongDataFieldIsMalformedAndNothingIsStoredPastTheBuffer) {
  struct Guarded {
    LinkConnection c;
    std::uint8_t after[64];
  } g;
  std::fill(std::begin(g.after), std::end(g.after), 0xEE);
  line_.SetResponder([](vdtest::FakeLine& l, const RawFrame& f) {
    FieldWriter w;
    w.Status(0).U16(2191).Zeros(2191);
    l.Arrive(EncodeFrame(f.type, f.sequence, 0, w.bytes()), 5);
  });
  EXPECT_EQ(t_.Exchange(g.c, kReadBlock, FieldWriter().Count(2048).bytes(), 0), kNoReply);
  for (std::uint8_t b : g.after) EXPECT_EQ(b, 0xEE);
  EXPECT_EQ(g.c.replyValue, 0);
}

TEST_F(TransportTest, ReplyFieldsGoIntoTheConnection) {
  const std::uint8_t entry[23] = {0x20, 0x21, 0x43, 0x65, 0x1A, 0x10, 0x27, 0, 0, 'A', '.', 'B', 'A', 'S', 0};
  line_.SetResponder([&entry](vdtest::FakeLine& l, const RawFrame& f) {
    FieldWriter w;
    w.Status(0).Data({entry, 23}).U8(1).Zeros(3);
    l.Arrive(EncodeFrame(f.type, f.sequence, 0x77, w.bytes()), 5);
  });
  EXPECT_EQ(t_.Exchange(c_, kFindNext, {}, 0), kExchangeOk);
  EXPECT_EQ(c_.replyType, kFindNext);
  EXPECT_EQ(c_.replyHeader, 0x77);
  EXPECT_EQ(c_.replyValue, 23);
  EXPECT_EQ(Bytes(c_.data.begin(), c_.data.begin() + 23), Bytes(entry, entry + 23));
}

TEST_F(TransportTest, SendRefusesOverlongDataAndUnknownTypes) {
  EXPECT_EQ(t_.SendFrame(kWriteBlock, 0, {}, 2049), kTooLong);
  EXPECT_EQ(t_.SendFrame(2, 0, {}, 0), kNoLayout);
  EXPECT_TRUE(line_.sent().empty());
  EXPECT_EQ(t_.SendFrame(kDiskFree, 0, {}, 0), kFrameSent);
  EXPECT_EQ(line_.sent(), (Bytes{0x16, 0x16, 0x16, 0x10, 0x02, 0x01, 0x14, 0x00, 0x01, 0x02, 0x10, 0x03, 0x21, 0x73}));
}

// A byte the port will not take is dropped after its write time-out (or at once on a line
// error); the checksum starts again from 0 after it and the rest of the frame still goes.
TEST_F(TransportTest, AByteThatCannotBeWrittenIsDroppedAndTheChecksumRestarts) {
  const Bytes whole = {0x16, 0x16, 0x16, 0x10, 0x02, 0x01, 0x14, 0x00, 0x01, 0x02, 0x10, 0x03, 0x21, 0x73};
  const std::uint16_t restarted = Crc16Arc(Bytes{0x00, 0x01, 0x02, 0x03});
  const Bytes dropped = {0x16,
                         0x16,
                         0x16,
                         0x10,
                         0x02,
                         0x01,
                         0x00,
                         0x01,
                         0x02,
                         0x10,
                         0x03,
                         static_cast<std::uint8_t>(restarted & 0xFF),
                         static_cast<std::uint8_t>(restarted >> 8)};
  struct Case {
    const char* what;
    ByteResult code;
    std::uint32_t refusedFor;  // ms; 0 = for good
    Bytes sent;
    std::uint32_t minMs, maxMs;
  } cases[] = {
      {"line error on the type byte", kLineOther, 0, dropped, 0, 10},
      {"transmit queue full for 100 ms", kLineQueueFull, 100, whole, 100, 140},
      {"transmit queue full for good", kLineQueueFull, 0, dropped, 3000, 3040},
  };
  for (const Case& c : cases) {
    vdtest::FakeLine line(clock_);
    t_.Attach(&line, 19200);
    line.RefuseWrite(6, c.code, c.refusedFor ? clock_.Now() + c.refusedFor : 0);
    const std::uint32_t start = clock_.Now();
    EXPECT_EQ(t_.SendFrame(kDiskFree, 0, {}, 0), kFrameSent) << c.what;
    EXPECT_EQ(line.sent(), c.sent) << c.what;
    EXPECT_GE(clock_.Now() - start, c.minMs) << c.what;
    EXPECT_LE(clock_.Now() - start, c.maxMs) << c.what;
  }
}

// The drain's time-out limits a stall, not the whole transmission: a queue that keeps
// shrinking may take longer than 3 s; one that stops shrinking for 3 s fails the frame.
TEST_F(TransportTest, DrainTimesOutOnAStallNotOnALongTransmission) {
  struct Case {
    const char* what;
    std::function<int(std::uint32_t)> pending;  // by ms since the frame was sent
    LinkResult result;
    std::uint32_t minMs, maxMs;
  } cases[] = {
      {"one byte leaves every 100 ms for 5 s", [](std::uint32_t t) { return t >= 5000 ? 0 : 50 - int(t / 100); },
       kFrameSent, 5000, 5040},
      {"stalls after 1 s", [](std::uint32_t t) { return t >= 1000 ? 40 : 50 - int(t / 100); }, kTimeout, 3980, 4040},
  };
  for (const Case& c : cases) {
    vdtest::FakeLine line(clock_);
    t_.Attach(&line, 19200);
    const std::uint32_t start = clock_.Now();
    line.SetPendingOutput([&c, start](std::uint32_t now) { return c.pending(now - start); });
    EXPECT_EQ(t_.SendFrame(kDiskFree, 0, {}, 0), c.result) << c.what;
    EXPECT_GE(clock_.Now() - start, c.minMs) << c.what;
    EXPECT_LE(clock_.Now() - start, c.maxMs) << c.what;
    EXPECT_EQ(line.outputFlushes(), c.result == kTimeout ? 1 : 0) << c.what;
  }
}

TEST_F(TransportTest, ResynchronisationResetsTheSequence) {
  AnswerWith(Bytes(2, 0));
  c_.sequence = 200;
  EXPECT_EQ(t_.Resync(c_), kExchangeOk);
  ASSERT_EQ(line_.frames().size(), 3u);
  for (const RawFrame& f : line_.frames()) {
    EXPECT_EQ(f.type, kGreeting);
    EXPECT_EQ(f.sequence, 0);
  }
  EXPECT_EQ(c_.sequence, 1);
}

// The resynchronisation: a time-out of the second greeting's reply gives 22 at once; the
// first greeting's outcome does not count; the final exchange decides.
TEST_F(TransportTest, ResynchronisationOutcomes) {
  enum Answer { None, Good, BadCrc };
  struct Case {
    const char* what;
    std::vector<Answer> answers;  // per greeting sent, in order; missing = None
    LinkResult result;
    std::size_t sends;
  } cases[] = {
      {"silent palmtop", {}, kNoReply, 2},
      {"second greeting unanswered", {Good}, kNoReply, 2},
      {"first unanswered, second damaged", {None, BadCrc, Good}, kExchangeOk, 3},
      {"final exchange unanswered", {Good, Good}, kNoReply, 4},
      {"final exchange answered on its second try", {BadCrc, Good, BadCrc, Good}, kExchangeOk, 4},
  };
  for (const Case& c : cases) {
    vdtest::FakeLine line(clock_);
    t_.Attach(&line, 19200);
    line.SetResponder([&c](vdtest::FakeLine& l, const RawFrame& f) {
      const std::size_t i = l.frames().size() - 1;
      const Answer a = i < c.answers.size() ? c.answers[i] : None;
      if (a == None) return;
      Bytes frame = EncodeFrame(f.type, f.sequence, 0, Bytes(2, 0));
      if (a == BadCrc) frame.back() ^= 1;
      l.Arrive(frame, 5);
    });
    LinkConnection conn;
    conn.sequence = 77;
    EXPECT_EQ(t_.Resync(conn), c.result) << c.what;
    EXPECT_EQ(line.frames().size(), c.sends) << c.what;
    for (const RawFrame& f : line.frames()) EXPECT_EQ(f.type, kGreeting) << c.what;
    if (c.result == kExchangeOk) {
      EXPECT_EQ(conn.sequence, 1) << c.what;
    }
  }
}

TEST_F(TransportTest, IdleStepDiscardsTheLinkTickAndDispatchesOthers) {
  std::vector<vd::UINT> seen;
  const vd::HWND w = vd::CreateWindowHandle([&seen](vd::HWND, vd::UINT m, vd::WPARAM, vd::LPARAM) -> vd::LRESULT {
    if (m == vd::WM_TIMER || m >= vd::WM_USER) seen.push_back(m);
    return 0;
  });
  ASSERT_NE(w, 0);
  t_.SetLinkWindow(w);
  vd::SetTimer(w, kLinkTimerId, kLinkTimerPeriod);
  clock_.Advance(600);
  t_.IdleStep();
  EXPECT_TRUE(seen.empty());
  vd::PostMessage(w, vd::WM_USER + 1, 0, 0);
  clock_.Advance(40);
  t_.IdleStep();
  EXPECT_EQ(seen, std::vector<vd::UINT>{vd::WM_USER + 1});
  // No pump before the interval has passed.
  vd::PostMessage(w, vd::WM_USER + 2, 0, 0);
  clock_.Advance(5);
  t_.IdleStep();
  EXPECT_EQ(seen.size(), 1u);
  vd::KillTimer(w, kLinkTimerId);
  vd::DestroyWindow(w);
}

}  // namespace
