// The four transfers through TALKTOHP against the emulator: byte-exact round trips,
// block sizes, progress messages, cancel, and the failure codes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "link/lxlink.h"
#include "platform/globalmem.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "support/emulator_process.h"

namespace {

using namespace vd;
using vdtest::Emulator;
using vdtest::TempDir;
using Bytes = std::vector<std::uint8_t>;

// A progress window that records the status messages and can ask to stop.
class ProgressWindow {
 public:
  // The handler captures this, so the object must stay at its address until the destructor has
  // destroyed the window.
  explicit ProgressWindow(bool stopAfterFirstBlock = false) : stop_(stopAfterFirstBlock) {
    // A registered message gets the same number for the same name, so this matches what the link
    // sends under that name. The lambda copies the number because the local is gone when messages
    // arrive.
    const UINT status = RegisterWindowMessage(kHpStatusCallbackName);
    hwnd_ = CreateWindowHandle([this, status](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m != status) return 0;
      EXPECT_EQ(w, 0u);
      calls_.push_back(l);
      // The first status message carries 0, before data has moved, so the second is the one for
      // the first block. With the calls at {0, 1024} the size is 2 and the answer 1 asks the link
      // to stop.
      return stop_ && calls_.size() >= 2 ? 1 : 0;
    });
  }
  ~ProgressWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  const std::vector<LPARAM>& calls() const { return calls_; }
  // Each message carries the bytes of one block, not a running total, so their sum is the amount
  // moved: 0 + 1024 + 1024 + 952 = 3000.
  std::uint64_t Total() const {
    std::uint64_t t = 0;
    for (LPARAM l : calls_) t += static_cast<std::uint64_t>(l);
    return t;
  }

 private:
  bool stop_;
  HWND hwnd_ = 0;
  std::vector<LPARAM> calls_;
};

// The members are public because the lambdas in FailureCodes reach them through a TransferTest
// reference, which a derived test class may not do with protected ones.
class TransferTest : public ::testing::Test {
 public:
  // May be called repeatedly in one test, as the tables do, provided the test disconnects before
  // the next call. The port and speed must be set before connecting, since the connection is
  // opened with them. A failed ASSERT here leaves only Start, not the calling test.
  void Start(unsigned speed, std::vector<std::string> extra = {}) {
    emu_ = std::make_unique<Emulator>(drive_.path(), std::move(extra));
    ASSERT_FALSE(emu_->pty().empty());
    ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, speed)), 0);
    ASSERT_EQ(TALKTOHP(TH_CONNECT, 0), 0);
  }
  // Runs while the emulator still exists, so the farewell has a receiver. A disconnect with no
  // connection open also returns 0, so tests that have already disconnected pass here too.
  void TearDown() override { EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0); }

  int Put(const std::string& pc, const char* hp, HWND progress = 0) {
    // The record takes the source first and the destination second, so Put and Get fill it in
    // opposite order. It only points at the callers' strings, which outlive the call.
    HPFileXfer x{pc.c_str(), hp, progress};
    return TALKTOHP(TH_PUT_FILE, reinterpret_cast<std::uintptr_t>(&x));
  }
  int Get(const char* hp, const std::string& pc, HWND progress = 0) {
    HPFileXfer x{hp, pc.c_str(), progress};
    return TALKTOHP(TH_GET_FILE, reinterpret_cast<std::uintptr_t>(&x));
  }
  // The block stays the caller's property: it is freed here after the command, whatever the
  // result.
  int PutMemory(const char* hp, const Bytes& data, HWND progress = 0) {
    const HGLOBAL h = GlobalAlloc(GHND, data.size());
    // An empty vector may have a null data pointer, which must not be passed to memcpy even for
    // zero bytes.
    if (!data.empty()) std::memcpy(GlobalLock(h), data.data(), data.size());
    GlobalUnlock(h);
    HPMemXfer x{hp, h, static_cast<std::uint32_t>(data.size()), progress};
    const int rc = TALKTOHP(TH_PUT_MEMORY, reinterpret_cast<std::uintptr_t>(&x));
    GlobalFree(h);
    return rc;
  }
  // Reads a palmtop file into memory; the block's bytes are returned and the block freed.
  int GetMemory(const char* hp, Bytes& out, HWND progress = 0, std::size_t* blockSize = nullptr) {
    // The byte count starts at a nonsense value, so the check for 0 after a failure proves that
    // the link wrote it. The handle starts at 0 because the link allocates the block and hands it
    // over on success.
    HPMemXfer x{hp, 0, 12345, progress};
    const int rc = TALKTOHP(TH_GET_MEMORY, reinterpret_cast<std::uintptr_t>(&x));
    out.clear();
    if (rc == 0) {
      const auto* p = static_cast<const std::uint8_t*>(GlobalLock(x.memory));
      // The length comes from the byte count, not from the block size, because the block can be
      // larger than the file: 3072 bytes for 2500 bytes of data.
      out.assign(p, p + x.byteCount);
      GlobalUnlock(x.memory);
      if (blockSize) *blockSize = GlobalSize(x.memory);
      GlobalFree(x.memory);
    } else {
      // The unary plus compares a copy of the value, so no reference to a packed field is formed.
      EXPECT_EQ(+x.byteCount, 0u);
    }
    return rc;
  }
  // The byte counts of the write requests the palmtop received.
  std::vector<int> WriteCounts() const {
    // Resent requests are counted too, so one damaged reply shows up as one extra entry.
    std::vector<int> counts;
    for (const auto& f : emu_->Frames())
      if (f.type == 21) {
        const Bytes fields = f.Fields();
        // The count is stored low byte first: the bytes 00 04 give 0 | 4 << 8 = 1024.
        counts.push_back(fields[2] | (fields[3] << 8));
      }
    return counts;
  }

  // The directories are declared before the emulator, so they are destroyed after it. They also
  // last for the whole test, so files written in one round are still there when Start launches the
  // next emulator.
  TempDir drive_;
  TempDir pc_;
  std::unique_ptr<Emulator> emu_;
};

TEST_F(TransferTest, RoundTripsAreByteExactInBothDirections) {
  // The sizes cover the empty file, a single byte, one byte either side of a 2048-byte block and
  // the exact block. At 9600 the 300000 bytes need 293 writes of up to 1024, so the sequence
  // counter also wraps within one file.
  const std::pair<std::size_t, std::vector<unsigned>> table[] = {
      {0, {1200, 9600, 57600}}, {1, {1200, 19200}},    {2047, {2400, 19200, 57600}},
      {2048, {9600, 38400}},    {2049, {4800, 57600}}, {300000, {9600, 57600}},
  };
  for (const auto& [size, speeds] : table) {
    for (unsigned speed : speeds) {
      SCOPED_TRACE(std::to_string(size) + " bytes at " + std::to_string(speed));
      Start(speed);
      const Bytes data = vdtest::RandomBytes(size, static_cast<unsigned>(size + speed));
      vdtest::WriteFile(pc_ / "src.bin", data);
      ProgressWindow progress;
      ASSERT_EQ(Put((pc_ / "src.bin").string(), "C:\\DATA.BIN", progress.hwnd()), 0);
      EXPECT_EQ(vdtest::ReadFile(drive_ / "DATA.BIN"), data);
      // Checked first because the next line indexes the list. Even an empty file must report the
      // opening 0.
      ASSERT_FALSE(progress.calls().empty());
      EXPECT_EQ(progress.calls()[0], 0);
      EXPECT_EQ(progress.Total(), size);
      ASSERT_EQ(Get("C:\\DATA.BIN", (pc_ / "back.bin").string()), 0);
      EXPECT_EQ(vdtest::ReadFile(pc_ / "back.bin"), data);
      ASSERT_EQ(PutMemory("C:\\MEM.BIN", data), 0);
      EXPECT_EQ(vdtest::ReadFile(drive_ / "MEM.BIN"), data);
      Bytes mem;
      ASSERT_EQ(GetMemory("C:\\MEM.BIN", mem), 0);
      EXPECT_EQ(mem, data);
      EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
    }
  }
}

// The speed decides the block size: 3000 bytes go as 1024 + 1024 + 952 at 9600, but as 2048 + 952
// at 19200.
TEST_F(TransferTest, WriteBlockSequences) {
  struct Case {
    unsigned speed;
    std::size_t size;
    std::vector<int> writes;
  } cases[] = {
      {9600, 3000, {1024, 1024, 952}},
      {19200, 3000, {2048, 952}},
      {19200, 2048, {2048}},  // the read of 0 bytes ends the loop without a write
      {19200, 0, {}},
  };
  for (const Case& c : cases) {
    Start(c.speed);
    vdtest::WriteFile(pc_ / "f", vdtest::RandomBytes(c.size, 3));
    ASSERT_EQ(Put((pc_ / "f").string(), "C:\\F.DAT"), 0);
    EXPECT_EQ(WriteCounts(), c.writes) << c.size << " at " << c.speed;
    // This must come before the disconnect, whose farewell frame would otherwise be the last one.
    EXPECT_EQ(emu_->Types().back(), 1) << "the palmtop file is closed";
    EXPECT_EQ(std::filesystem::file_size(drive_ / "F.DAT"), c.size);
    EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
  }
}

TEST_F(TransferTest, WriteBlockDoublesDleOnTheLine) {
  Start(19200);
  vdtest::WriteFile(pc_ / "f", Bytes{0x41, 0x10, 0x42});
  ASSERT_EQ(Put((pc_ / "f").string(), "C:\\D.BIN"), 0);
  for (const auto& f : emu_->Frames()) {
    if (f.type != 21) continue;
    // 01 15 seq 01 02 | 00 00 03 00 41 10 10 42 | 10 03 crc crc
    const Bytes tail(f.raw.end() - 9, f.raw.end() - 4);
    // The last four bytes of the frame are the end mark and checksum. The five before them are the
    // high byte of the count and the data, with the 0x10 sent twice.
    EXPECT_EQ(tail, (Bytes{0x00, 0x41, 0x10, 0x10, 0x42}));
    // Fields() gives the body with the doubling undone. The count stays 3, as it counts data bytes
    // and not bytes on the line.
    EXPECT_EQ(f.Fields(), (Bytes{0x00, 0x00, 0x03, 0x00, 0x41, 0x10, 0x42}));
  }
  // Without this, the loop above would also pass if no write request had been sent.
  EXPECT_EQ(WriteCounts(), std::vector<int>{3});
}

// The 4096 bytes fill exactly two blocks, so the link learns of the end only from a third read
// that returns nothing.
TEST_F(TransferTest, ReadRequestsOfAGet) {
  vdtest::WriteFile(drive_ / "BIG.DAT", vdtest::RandomBytes(4096, 9));
  Start(19200);
  ProgressWindow progress;
  ASSERT_EQ(Get("C:\\BIG.DAT", (pc_ / "big").string(), progress.hwnd()), 0);
  std::vector<int> types = emu_->Types();
  EXPECT_EQ(types, (std::vector<int>{64, 11, 22, 12, 12, 12, 1}));
  for (const auto& f : emu_->Frames())
    if (f.type == 12) {
      // The last two bytes are the requested count, 0x0800 = 2048. It is the same in each read,
      // including the one at the end of the file.
      EXPECT_EQ(f.Fields(), (Bytes{0x00, 0x00, 0x00, 0x08}));
    }
  // The opening 0 is followed by one message per read, so the empty last read reports 0 as well.
  EXPECT_EQ(progress.calls(), (std::vector<LPARAM>{0, 2048, 2048, 0}));
}

TEST_F(TransferTest, GetIntoMemoryGrowsTheBlockInStepsOfEightBlocks) {
  vdtest::WriteFile(drive_ / "M.DAT", vdtest::RandomBytes(2500, 5));
  Start(1200);
  Bytes mem;
  std::size_t blockSize = 0;
  // 2500 bytes exceed 1024 and 2048 but fit in 3072, hence two growths.
  ASSERT_EQ(GetMemory("C:\\M.DAT", mem, 0, &blockSize), 0);
  EXPECT_EQ(mem.size(), 2500u);
  EXPECT_EQ(blockSize, 3072u);  // 1024, grown twice by 1024
}

// A cancel counts as success: each transfer returns 0 and leaves a valid, shorter copy. Each one
// needs a window of its own, because the stop depends on the number of messages that window has
// received.
TEST_F(TransferTest, CancelAfterTheFirstBlockKeepsExactlyThatBlock) {
  const Bytes data = vdtest::RandomBytes(5000, 11);
  vdtest::WriteFile(pc_ / "src", data);
  vdtest::WriteFile(drive_ / "SRC.DAT", data);
  Start(9600);
  const Bytes first(data.begin(), data.begin() + 1024);
  {
    ProgressWindow stop(true);
    EXPECT_EQ(Put((pc_ / "src").string(), "C:\\PUT.DAT", stop.hwnd()), 0);
    EXPECT_EQ(stop.calls(), (std::vector<LPARAM>{0, 1024}));
    EXPECT_EQ(vdtest::ReadFile(drive_ / "PUT.DAT"), first);
  }
  {
    ProgressWindow stop(true);
    EXPECT_EQ(Get("C:\\SRC.DAT", (pc_ / "got").string(), stop.hwnd()), 0);
    EXPECT_EQ(vdtest::ReadFile(pc_ / "got"), first);
  }
  {
    ProgressWindow stop(true);
    EXPECT_EQ(PutMemory("C:\\PM.DAT", data, stop.hwnd()), 0);
    EXPECT_EQ(vdtest::ReadFile(drive_ / "PM.DAT"), first);
  }
  {
    ProgressWindow stop(true);
    Bytes mem;
    EXPECT_EQ(GetMemory("C:\\SRC.DAT", mem, stop.hwnd()), 0);
    EXPECT_EQ(mem, first);
  }
  // Each transfer closed its palmtop file.
  int closes = 0;
  // All four transfers ran on one emulator, so its log holds the close requests of each.
  for (int t : emu_->Types()) closes += t == 1;
  EXPECT_EQ(closes, 4);
}

TEST_F(TransferTest, FailureCodes) {
  vdtest::WriteFile(pc_ / "src", vdtest::RandomBytes(3000, 1));
  vdtest::WriteFile(drive_ / "SRC.DAT", vdtest::RandomBytes(3000, 2));
  const std::string src = (pc_ / "src").string();
  struct Case {
    const char* what;
    // A fault names a request type and, after #, which occurrence it hits: t21#2 affects only the
    // second write, while t22 without a number affects every such request.
    std::vector<std::string> faults;
    // The fixture is passed in as an argument, and the lambdas capture only locals of the test
    // such as src.
    std::function<int(TransferTest&)> run;
    int result;
  } cases[] = {
      {"PC source missing",
       {},
       [&](TransferTest& t) { return t.Put((t.pc_ / "none").string(), "C:\\X.DAT"); },
       LX_PC_OPEN_FAILED},
      {"PC source unreadable",
       {},
       [&](TransferTest& t) { return t.Put(t.pc_.path().string(), "C:\\X.DAT"); },
       LX_PC_OPEN_FAILED},
      {"palmtop name invalid", {}, [&](TransferTest& t) { return t.Put(src, "C:\\BAD NAME.DAT"); }, LX_HP_OPEN_FAILED},
      {"palmtop file missing",
       {},
       [&](TransferTest& t) { return t.Get("C:\\NONE.DAT", (t.pc_ / "x").string()); },
       LX_HP_OPEN_FAILED},
      {"read preparation refused",
       {"--fault", "t22:status=5"},
       [&](TransferTest& t) { return t.Get("C:\\SRC.DAT", (t.pc_ / "x").string()); },
       LX_READ_PREPARE_FAILED},
      {"PC destination cannot be created",
       {},
       [&](TransferTest& t) { return t.Get("C:\\SRC.DAT", (t.pc_ / "no" / "x").string()); },
       LX_PC_CREATE_FAILED},
      {"PC destination cannot be written",
       {},
       [&](TransferTest& t) { return t.Get("C:\\SRC.DAT", "/dev/full"); },
       LX_PC_WRITE_FAILED},
      {"palmtop write error",
       {"--fault", "t21#2:status=39"},
       [&](TransferTest& t) { return t.Put(src, "C:\\W.DAT"); },
       LX_HP_WRITE_FAILED},
      {"late duplicate during a put",
       {"--fault", "t21#1:lateseq"},
       [&](TransferTest& t) { return t.Put(src, "C:\\W.DAT"); },
       LX_WRONG_SEQUENCE},
      {"wrong type during a put",
       {"--fault", "t21#1:wrongtype"},
       [&](TransferTest& t) { return t.Put(src, "C:\\W.DAT"); },
       LX_WRONG_REPLY_TYPE},
      {"read fails in a get",
       {"--fault", "t12#2:status=5"},
       [&](TransferTest& t) { return t.Get("C:\\SRC.DAT", (t.pc_ / "x").string()); },
       LX_READ_PREPARE_FAILED},
      {"read fails in a get into memory",
       {"--fault", "t12#2:status=5"},
       [&](TransferTest& t) {
         // GetMemory frees nothing on failure, so an unchanged block count shows that the link
         // itself released the partly filled block.
         const std::size_t blocks = GlobalBlockCount();
         Bytes mem;
         const int rc = t.GetMemory("C:\\SRC.DAT", mem);  // checks that the byte count is 0
         EXPECT_EQ(GlobalBlockCount(), blocks) << "the block is freed";
         return rc;
       },
       LX_READ_PREPARE_FAILED},
  };
  for (const Case& c : cases) {
    // At 9600 a block is 1024 bytes, so the 3000-byte files need several and the faults on a
    // second read or write do occur.
    Start(9600, c.faults);
    EXPECT_EQ(c.run(*this), c.result) << c.what;
    // Taken before the disconnect, so the exact lists below contain no farewell frame.
    const std::vector<int> types = emu_->Types();
    // The conversion to std::string compares the text; comparing the two char pointers would
    // compare addresses.
    if (std::string(c.what) == "PC source missing") {
      // No transfer request, only the resynchronisation that follows every such failure.
      EXPECT_EQ(types, (std::vector<int>{64, 64, 64, 64})) << c.what;
    }
    if (c.result == LX_PC_CREATE_FAILED || c.result == LX_PC_WRITE_FAILED || c.result == LX_HP_WRITE_FAILED ||
        std::string(c.what) == "PC source unreadable") {
      // These failures strike after the palmtop file has been opened, so the link has to close it
      // before it reports the error.
      EXPECT_NE(std::find(types.begin(), types.end(), 1), types.end()) << c.what << ": palmtop file closed";
    }
    if (std::string(c.what) == "read fails in a get") {
      // A refused read: no close request, then the resynchronisation.
      EXPECT_EQ(types, (std::vector<int>{64, 11, 22, 12, 12, 64, 64, 64})) << c.what;
    }
    EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
  }
}

// A block whose reply is damaged is sent or asked for again with the same sequence
// number; the palmtop answers the resent request without carrying it out twice, so the
// copy holds every block exactly once.
TEST_F(TransferTest, ADamagedReplyInTheMiddleOfATransferLosesAndRepeatsNothing) {
  const Bytes data = vdtest::RandomBytes(5000, 21);
  vdtest::WriteFile(pc_ / "src", data);
  vdtest::WriteFile(drive_ / "SRC.DAT", data);
  struct Case {
    const char* fault;
    bool put;
    // Zero means that no request may be resent.
    int resentType;
  } cases[] = {
      {"t21#2:badcrc", true, 21},
      {"t21#2:silence", true, 21},  // carried out, but only half the reply comes
      {"t12#2:badcrc", false, 12},
      {"t12#3:noise", false, 0},  // found through the noise: nothing is resent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Start(9600, {"--fault", c.fault});
    if (c.put) {
      ASSERT_EQ(Put((pc_ / "src").string(), "C:\\PUT.DAT"), 0);
      EXPECT_EQ(vdtest::ReadFile(drive_ / "PUT.DAT"), data);
      // 5000 bytes make five blocks, 4 x 1024 + 904. The second is sent twice, which gives six
      // entries.
      EXPECT_EQ(WriteCounts(), (std::vector<int>{1024, 1024, 1024, 1024, 1024, 904}));
    } else {
      ASSERT_EQ(Get("C:\\SRC.DAT", (pc_ / "got").string()), 0);
      EXPECT_EQ(vdtest::ReadFile(pc_ / "got"), data);
    }
    // The resent request went with the sequence number of the first try.
    const auto frames = emu_->Frames();
    int repeats = 0;
    // A resent request directly follows its first try. Consecutive reads or writes of new blocks
    // share the type too, but their sequence numbers differ, so they are not counted.
    for (std::size_t i = 1; i < frames.size(); ++i)
      if (frames[i].type == frames[i - 1].type && frames[i].sequence == frames[i - 1].sequence) {
        ++repeats;
        EXPECT_EQ(frames[i].type, c.resentType);
        EXPECT_EQ(frames[i].raw, frames[i - 1].raw);
      }
    EXPECT_EQ(repeats, c.resentType ? 1 : 0);
    EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
  }
}

TEST_F(TransferTest, MemoryBlockThatCannotGrowEndsTheGetWithoutLoss) {
  vdtest::WriteFile(drive_ / "M.DAT", vdtest::RandomBytes(3000, 4));
  Start(1200);
  // Taken before the allocation failure is set up, so the comparison at the end covers everything
  // the transfer allocated.
  const std::size_t blocks = GlobalBlockCount();
  GlobalFailAfter(1);  // the first block is allocated, its first growth fails
  Bytes mem;
  EXPECT_EQ(GetMemory("C:\\M.DAT", mem), LX_MEMORY_FAILED);
  // Switched off before anything else allocates, so that the failure stays limited to this
  // transfer.
  GlobalFailCancel();
  EXPECT_EQ(GlobalBlockCount(), blocks);
  // The palmtop file was closed right after the last read.
  const std::vector<int> types = emu_->Types();
  const auto lastRead = std::find(types.rbegin(), types.rend(), 12);
  ASSERT_NE(lastRead, types.rend());
  // The iterator runs backwards, so one step back from it is the frame sent right after the last
  // read.
  EXPECT_EQ(*(lastRead - 1), 1);
}

TEST_F(TransferTest, PutMemoryNeverReadsPastTheBlock) {
  Start(9600);
  const HGLOBAL h = GlobalAlloc(GHND, 10);
  // The record claims 5000 bytes for a block allocated with 10. The link must compare the two and
  // refuse before it asks the palmtop to create a file.
  HPMemXfer x{"C:\\M.DAT", h, 5000, 0};
  EXPECT_EQ(TALKTOHP(TH_PUT_MEMORY, reinterpret_cast<std::uintptr_t>(&x)), LX_PC_OPEN_FAILED);
  GlobalFree(h);
  const std::vector<int> types = emu_->Types();
  EXPECT_EQ(std::count(types.begin(), types.end(), 3), 0) << "no palmtop file created";
  EXPECT_FALSE(std::filesystem::exists(drive_ / "M.DAT"));
}

TEST_F(TransferTest, LineEmulationPacesTheBytes) {
  const Bytes data = vdtest::RandomBytes(6000, 8);
  vdtest::WriteFile(pc_ / "src", data);
  Start(57600, {"--baud", "57600"});
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(Put((pc_ / "src").string(), "C:\\S.DAT"), 0);
  const auto t1 = std::chrono::steady_clock::now();
  ASSERT_EQ(Get("C:\\S.DAT", (pc_ / "back").string()), 0);
  const auto t2 = std::chrono::steady_clock::now();
  // Compared only after the last time stamp, so reading the files does not count towards the
  // measured times.
  EXPECT_EQ(vdtest::ReadFile(pc_ / "back"), data);
  // 6000 bytes at 5760 bytes/s take at least a second in each direction.
  EXPECT_GE(std::chrono::duration<double>(t1 - t0).count(), 1.0);
  // With a start and a stop bit a byte takes ten bits, so 57600 baud carry 5760 bytes/s and 6000
  // bytes take about 1.04 s.
  EXPECT_GE(std::chrono::duration<double>(t2 - t1).count(), 1.0);
  EXPECT_LT(std::chrono::duration<double>(t2 - t1).count(), 3.0);
}

// While the link waits, the application's messages keep flowing (one pump pass per
// 30 ms), the link's own timer ticks never reach the window, and the wait sleeps.
TEST_F(TransferTest, AReplyTimeOutSleepsAndKeepsTheApplicationResponsive) {
  std::vector<WPARAM> timers;
  int posted = 0;
  const HWND app = CreateWindowHandle([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == WM_TIMER) timers.push_back(w);
    if (m == WM_USER + 7) ++posted;
    return 0;
  });
  // Start is not used here because it connects with window 0, while this test must hand its own
  // window to the link. Dropping the first select request forces one full reply time-out before
  // the resend succeeds.
  emu_ = std::make_unique<Emulator>(drive_.path(), std::vector<std::string>{"--fault", "t17#1:drop"});
  ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, 57600)), 0);
  ASSERT_EQ(TALKTOHP(TH_CONNECT, app), 0);
  // Nothing in the test itself pumps messages, so these can only be delivered from inside the
  // TALKTOHP call. Even at one message per 30 ms pass, 20 take 0.6 s, well within the wait.
  for (int i = 0; i < 20; ++i) PostMessage(app, WM_USER + 7, 0, 0);
  rusage before{}, after{};
  // RUSAGE_SELF covers this process only, so CPU time used by a child process is not included.
  getrusage(RUSAGE_SELF, &before);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  getrusage(RUSAGE_SELF, &after);
  // Adds user and system time, so a wait that polls through system calls would show up as well.
  auto cpu = [](const rusage& r) {
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
  };
  EXPECT_GE(elapsed, 3.0);
  // The lower limit shows that the time-out really ran, the upper one that it ran once: a second
  // would bring the total to about 6 s.
  EXPECT_LT(elapsed, 4.5);
  EXPECT_LT(cpu(after) - cpu(before), 0.1) << "CPU seconds used while waiting 3 s";
  EXPECT_EQ(posted, 20);
  EXPECT_TRUE(timers.empty()) << "the link's timer ticks reached the window";
  EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
  EXPECT_EQ(TimeUntilNextMessage(), -1) << "the link timer was stopped";
  // The window goes last, after the disconnect, because the connection was made with it and its
  // handler refers to the locals timers and posted.
  DestroyWindow(app);
}

}  // namespace
