// vardel-palmtop as a program: its pseudo-terminal line, a serial device given by path,
// clean ending on SIGTERM, the request log and line emulation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "link/catalogue.h"
#include "link/frame.h"
#include "support/emulator_process.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sends one request on `fd` and collects the reply frame (empty after `ms` of silence).
Bytes Ask(int fd, std::uint8_t type, std::uint8_t seq, const Bytes& fields, int ms = 2000) {
  // Requests carry 1 as the third argument; the replies compared in the tests are encoded with 0.
  const Bytes frame = vd::lx::EncodeFrame(type, seq, 1, fields);
  EXPECT_EQ(::write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
  vd::lx::FrameParser parser;
  std::uint8_t b = 0;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The limit starts anew for each byte, so it bounds silence and not the whole reply. A reply
    // lasting over two seconds can still arrive whole. A failed read also gives an empty result.
    if (poll(&p, 1, ms) <= 0 || ::read(fd, &b, 1) != 1) return {};
    if (parser.Feed(b) == vd::lx::FrameParser::Event::Frame) return parser.raw();
  }
}

int OpenRaw(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  tcgetattr(fd, &t);
  // Without raw mode the terminal layer would echo bytes, translate line ends and act on control
  // characters, which would damage binary frames.
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

TEST(EmulatorProgram, ServesItsPseudoTerminalLogsExactBytesAndEndsOnSigterm) {
  vdtest::TempDir drive;
  vdtest::Emulator emu(drive.path());
  ASSERT_EQ(emu.pty().rfind("/dev/pts/", 0), 0u) << emu.pty();
  const int fd = OpenRaw(emu.pty());
  ASSERT_GE(fd, 0);
  const Bytes reply = Ask(fd, vd::lx::kGreeting, 0, {});
  EXPECT_EQ(reply, vd::lx::EncodeFrame(vd::lx::kGreeting, 0, 0, Bytes(2, 0)));
  // A request with a bad checksum gets no answer; the next good one does.
  Bytes damaged = vd::lx::EncodeFrame(vd::lx::kGreeting, 1, 1, {});
  damaged.back() ^= 0xFF;
  // Written directly, as Ask would wait for a reply. If one came, the next Ask would read it first
  // and the comparison would fail.
  ASSERT_EQ(::write(fd, damaged.data(), damaged.size()), static_cast<ssize_t>(damaged.size()));
  EXPECT_EQ(Ask(fd, vd::lx::kDiskFree, 2, {}),
            vd::lx::EncodeFrame(vd::lx::kDiskFree, 2, 0, vd::lx::FieldWriter().Status(0).Data({}).U32(1048576).Take()));
  ::close(fd);
  const auto frames = emu.Frames();
  ASSERT_EQ(frames.size(), 2u);  // the damaged one is not a request
  EXPECT_EQ(frames[1].raw, vd::lx::EncodeFrame(vd::lx::kDiskFree, 2, 1, {}));
  EXPECT_EQ(emu.Stop(), 0);
}

TEST(EmulatorProgram, ServesASerialDeviceGivenByPath) {
  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios t{};
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  vdtest::TempDir drive;
  const std::string bin = vdtest::BuildDir() + "/bin/vardel-palmtop";
  const pid_t pid = fork();
  if (pid == 0) {
    ::execl(bin.c_str(), bin.c_str(), "--device", name, "--speed", "57600", drive.path().c_str(), nullptr);
    // Reached only if execl fails. _exit ends the child without running the exit handlers it
    // shares with the test program.
    _exit(127);
  }
  // Nothing waits for the program to come up, so the 2000 ms limit has to cover its start as well.
  const Bytes reply = Ask(master, vd::lx::kSelectDrive, 5, vd::lx::FieldWriter().Drive('C').Take());
  EXPECT_EQ(reply, vd::lx::EncodeFrame(vd::lx::kSelectDrive, 5, 0, Bytes(6, 0)));
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // WIFEXITED is false for a process killed by the signal, so this requires that SIGTERM is
  // handled and leads to a normal exit.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(master);
  ::close(slave);
}

TEST(EmulatorProgram, RefusesBadArguments) {
  vdtest::TempDir drive;
  const std::string bin = vdtest::BuildDir() + "/bin/vardel-palmtop";
  const std::vector<std::vector<std::string>> cases = {
      {},                                                     // no folder
      {"--pty", (drive / "missing").string()},                // folder missing
      {drive.path().string()},                                // no transport
      {"--pty", "--fault", "7:melt", drive.path().string()},  // unknown fault
      {"--pty", "--baud", "fast", drive.path().string()},
  };
  for (const auto& args : cases) {
    std::string cmd = bin;
    // The quotes keep a folder path with spaces as one argument.
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    // Code 2 also tells a refusal from the shell's 127 for a program it cannot find.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << cmd;
  }
}

TEST(EmulatorProgram, LineEmulationTakesTheTimeOfTheLine) {
  vdtest::TempDir drive;
  vdtest::WriteFile(drive / "F.DAT", vdtest::RandomBytes(2048, 2));
  vdtest::Emulator emu(drive.path(), {"--baud", "9600"});
  const int fd = OpenRaw(emu.pty());
  // The block read names no file and works on the one opened here; the clock starts afterwards.
  ASSERT_FALSE(Ask(fd, vd::lx::kOpenFile, 0, vd::lx::FieldWriter().String("F.DAT").Take()).empty());
  const auto t0 = std::chrono::steady_clock::now();
  const Bytes reply = Ask(fd, vd::lx::kReadBlock, 1, vd::lx::FieldWriter().Count(2048).Take(), 5000);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ::close(fd);
  // Over 2048 bytes at 960 bytes/s, request included.
  EXPECT_GT(reply.size(), 2048u);
  // At 9600 baud and ten bits a byte the line carries 960 bytes a second, so over 2048 bytes take
  // at least 2.13 s. The upper bound allows one second more.
  EXPECT_GE(s, reply.size() / 960.0);
  EXPECT_LT(s, reply.size() / 960.0 + 1.0);
}

}  // namespace
