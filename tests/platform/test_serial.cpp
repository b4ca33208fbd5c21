// The serial port on real pseudo-terminals: settings, "in use", data both ways, queues,
// flushing, and a line that goes away.
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>

#include "platform/paths.h"

namespace {

// Each test gets its own pseudo-terminal pair: the fixture keeps the master end as the far side of
// the line, and the port under test opens the slave end by its path. Bytes written to master_ are
// what the port reads, bytes the port writes come out of master_, and closing master_ is a
// hang-up. SetUp also works out which lock file belongs to that path, so tests can inspect it or
// plant one. The reading helpers wait for a limited time, so missing data fails a comparison
// instead of hanging the run.
class SerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int slave = -1;
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave, name, nullptr, nullptr), 0);
    termios t;
    tcgetattr(master_, &t);
    // On Linux the settings made through the master apply to the slave's line, so neither echo nor
    // translation is on before the port opens it.
    cfmakeraw(&t);
    tcsetattr(master_, TCSANOW, &t);
    // Only the name is needed from here on. It stays valid as long as master_ is open, and the
    // port then opens the slave afresh.
    close(slave);
    path_ = name;
    // substr(5) drops "/dev/", so "/dev/pts/3" gives "/var/lock/LCK..pts/3". The search on the
    // next line starts at 10, just past "/var/lock/", and so finds the slash inside the device
    // name.
    lockFile_ = "/var/lock/LCK.." + path_.substr(5);
    lockFile_[lockFile_.find('/', 10)] = '_';  // "/var/lock/LCK..pts_N"
  }
  void TearDown() override {
    unlink(lockFile_.c_str());  // the ports of the test are gone: any lock left is one it planted
    // A test that closes the master itself sets master_ to -1, which keeps this from closing the
    // same number twice.
    if (master_ >= 0) close(master_);
    // The environment outlives the test, so a mapping left here would reach later tests in the
    // same process.
    unsetenv("VARDEL_COM3");
  }

  // Reads from fd until n bytes came or 2 s passed.
  static std::string ReadSome(int fd, size_t n) {
    std::string got;
    char buf[512];
    // 200 rounds of at most 10 ms make the 2 s. On a timeout the shorter string is returned.
    for (int rounds = 0; got.size() < n && rounds < 200; ++rounds) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      // Capping the read at what is still wanted leaves surplus bytes in the line for the next
      // reader.
      ssize_t r = read(fd, buf, std::min(sizeof buf, n - got.size()));
      if (r > 0) got.append(buf, static_cast<size_t>(r));
    }
    return got;
  }
  // Same loop as ReadSome, but through the port's own Read. The poll result is ignored because
  // Read answers 0 when nothing waits, which just uses up a round.
  static std::string ReadPort(vd::SerialPort& port, size_t n) {
    std::string got;
    char buf[512];
    for (int rounds = 0; got.size() < n && rounds < 200; ++rounds) {
      pollfd p{port.Fd(), POLLIN, 0};
      poll(&p, 1, 10);
      long r = port.Read(buf, std::min(sizeof buf, n - got.size()));
      if (r > 0) got.append(buf, static_cast<size_t>(r));
    }
    return got;
  }
  static bool LockFolderWritable() { return access("/var/lock", W_OK) == 0; }

  int master_ = -1;
  std::string path_, lockFile_;
};

// The settings are read back with tcgetattr from the port's descriptor, so the test sees what the
// terminal holds and not only what the object reports.
TEST_F(SerialTest, OpensRaw8N1WithoutFlowControl) {
  vd::SerialPort port;
  ASSERT_EQ(port.OpenDevice(path_), vd::SerialOpen::Ok);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.Device(), path_);
  EXPECT_EQ(port.Speed(), 9600u);
  termios t;
  ASSERT_EQ(tcgetattr(port.Fd(), &t), 0);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  // Any of these would damage binary data: IXON swallows XON and XOFF, ICRNL turns CR into LF,
  // ISTRIP clears the eighth bit.
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  // With VMIN and VTIME both 0 a read returns at once with whatever is there, even nothing.
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_FALSE(port.RaiseDtr());  // a pseudo-terminal has no modem lines; opening still worked
  EXPECT_TRUE(port.Close());
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Fd(), -1);
}

// termios has no constant for 14400, so that request succeeds but runs at 9600, and Speed() must
// report the speed in force, not the one asked for.
TEST_F(SerialTest, SetsEverySpeedOfTheLink) {
  struct Case {
    unsigned requested, inForce;
    speed_t code;
  } cases[] = {
      {1200, 1200, B1200},    {2400, 2400, B2400},    {4800, 4800, B4800},
      {9600, 9600, B9600},    {14400, 9600, B9600},   {19200, 19200, B19200},
      {38400, 38400, B38400}, {57600, 57600, B57600}, {115200, 115200, B115200},
  };
  vd::SerialPort port;
  ASSERT_EQ(port.OpenDevice(path_), vd::SerialOpen::Ok);
  for (const auto& c : cases) {
    ASSERT_TRUE(port.SetSpeed(c.requested)) << c.requested;
    EXPECT_EQ(port.Speed(), c.inForce);
    EXPECT_EQ(vd::SerialPort::SupportedSpeed(c.requested), c.inForce);
    termios t;
    ASSERT_EQ(tcgetattr(port.Fd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.code) << c.requested;
    EXPECT_EQ(cfgetispeed(&t), c.code) << c.requested;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));  // a speed change keeps 8N1
  }
  // A refused speed leaves the last good one, 115200 from the table's final row, in force.
  EXPECT_FALSE(port.SetSpeed(0));
  EXPECT_EQ(port.Speed(), 115200u);
}

TEST_F(SerialTest, ASecondOpenerGetsInUse) {
  vd::SerialPort first, second;
  ASSERT_EQ(first.OpenDevice(path_), vd::SerialOpen::Ok);
  EXPECT_EQ(second.OpenDevice(path_), vd::SerialOpen::InUse);  // same process
  EXPECT_FALSE(second.IsOpen());
  if (LockFolderWritable()) {
    std::ifstream lock(lockFile_);
    int pid = 0;
    // The lock file holds the owner's process id as decimal text; the extraction skips any blanks
    // in front.
    lock >> pid;
    EXPECT_EQ(pid, getpid());
  }
  first.Close();
  if (LockFolderWritable()) {
    EXPECT_NE(access(lockFile_.c_str(), F_OK), 0);  // removed with the port
  }
  EXPECT_EQ(second.OpenDevice(path_), vd::SerialOpen::Ok);
}

// Two pipes keep the processes in step: ready tells the parent that the child holds the port, done
// tells the child it may end.
TEST_F(SerialTest, APortHeldByAnotherProcessIsInUse) {
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    vd::SerialPort held;
    char c = held.OpenDevice(path_) == vd::SerialOpen::Ok ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);  // hold the port until the parent has tried
    // _exit runs no destructors and no TearDown in the child, so the port is released by the end
    // of the process alone.
    _exit(0);
  }
  ASSERT_GT(child, 0);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  vd::SerialPort port;
  EXPECT_EQ(port.OpenDevice(path_), vd::SerialOpen::InUse);
  (void)!write(done[1], "x", 1);
  // Reaping the child first matters: until then its process id still exists, and the port could
  // still look held.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(port.OpenDevice(path_), vd::SerialOpen::Ok);  // released when the holder ended
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(SerialTest, LockFilesOfOtherProgramsAreRespectedUnlessStale) {
  if (!LockFolderWritable()) GTEST_SKIP() << "/var/lock is not writable here";
  std::ofstream(lockFile_) << "         1\n";  // held by a process that runs (init)
  vd::SerialPort port;
  EXPECT_EQ(port.OpenDevice(path_), vd::SerialOpen::InUse);
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // child has ended: its pid is stale
  // Opening the stream truncates the file, so the ended child's id replaces the 1. It is written
  // without padding, unlike the line above, and both forms must be understood.
  std::ofstream(lockFile_) << child << "\n";
  EXPECT_EQ(port.OpenDevice(path_), vd::SerialOpen::Ok);
  // Taking over a stale lock means rewriting it, so the file now names this process.
  std::ifstream lock(lockFile_);
  int pid = 0;
  lock >> pid;
  EXPECT_EQ(pid, getpid());
}

TEST_F(SerialTest, CarriesEveryByteValueBothWays) {
  vd::SerialPort port;
  ASSERT_EQ(port.OpenDevice(path_), vd::SerialOpen::Ok);
  ASSERT_TRUE(port.SetSpeed(57600));
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));  // CR, LF, XON, XOFF, DLE ...
  char nothing[8];
  EXPECT_EQ(port.Read(nothing, sizeof nothing), 0);  // nothing waiting is not end of file
  EXPECT_FALSE(port.LineGone());
  ASSERT_EQ(port.Write(all.data(), all.size()), 256);
  EXPECT_EQ(ReadSome(master_, 256), all);
  ASSERT_EQ(write(master_, all.data(), all.size()), 256);
  EXPECT_EQ(ReadPort(port, 256), all);
  EXPECT_EQ(port.TakeLineErrors(), 0u);
}

TEST_F(SerialTest, QueueLengthsAndFlushing) {
  vd::SerialPort port;
  ASSERT_EQ(port.OpenDevice(path_), vd::SerialOpen::Ok);
  ASSERT_EQ(write(master_, "12345", 5), 5);
  // Bytes written to the master may reach the slave's queue a little later, so this waits up to
  // 200 times 5 ms, one second.
  for (int i = 0; i < 200 && port.ReceiveQueueLength() < 5; ++i) usleep(5000);
  EXPECT_EQ(port.ReceiveQueueLength(), 5);
  EXPECT_TRUE(port.FlushReceive());
  EXPECT_EQ(port.ReceiveQueueLength(), 0);
  char buf[8];
  EXPECT_EQ(port.Read(buf, sizeof buf), 0);

  // Nobody reads the other end: the transmit side fills up and says so.
  std::string block(4096, 'x');
  long taken = 0, w = 0;
  // w keeps the last result, so the loop's end shows whether the port was full (0) or had failed
  // (-1). The limit of 1000 blocks ends the loop if it never fills.
  for (int i = 0; i < 1000 && (w = port.Write(block.data(), block.size())) > 0; ++i) taken += w;
  EXPECT_EQ(w, 0);
  EXPECT_GT(taken, 0);
  EXPECT_GE(port.TransmitQueueLength(), 0);
  EXPECT_EQ(port.TakeLineErrors(), vd::kCeTxFull);
  EXPECT_EQ(port.TakeLineErrors(), 0u);  // taken means cleared
  EXPECT_TRUE(port.FlushTransmit());
  EXPECT_GT(port.Write("after", 5), 0);  // room again
}

TEST_F(SerialTest, AHungUpLineIsGoneNotEmpty) {
  vd::SerialPort port;
  ASSERT_EQ(port.OpenDevice(path_), vd::SerialOpen::Ok);
  close(master_);
  master_ = -1;
  EXPECT_TRUE(port.LineGone());
  char buf[8];
  // -1 sets a lost line apart from the 0 that Read gives when nothing is waiting.
  EXPECT_EQ(port.Read(buf, sizeof buf), -1);
  EXPECT_EQ(port.TakeLineErrors() & vd::kCeLineGone, vd::kCeLineGone);
  EXPECT_TRUE(port.IsOpen());  // closing stays the caller's business
}

TEST_F(SerialTest, OpensByPortNumberThroughTheMap) {
  std::string dir = vd::MakeStagingDir();
  std::string ini = dir + "/VARDEL.INI";
  // This path exists but is no terminal, so opening it must give Failed and not NotFound.
  std::ofstream(dir + "/plain.txt") << "not a terminal";
  struct Case {
    const char* device;  // VARDEL_COM3; nullptr: the pseudo-terminal
    vd::SerialOpen want;
  } cases[] = {
      {nullptr, vd::SerialOpen::Ok},
      {"/dev/nonexistent-tty", vd::SerialOpen::NotFound},
      {"plain.txt", vd::SerialOpen::Failed},
  };
  for (const auto& c : cases) {
    // A null device stands for the pseudo-terminal, a path starting with '/' is used as it is, and
    // "plain.txt" gets the staging folder in front.
    std::string device = c.device == nullptr ? path_ : c.device[0] == '/' ? c.device : dir + "/" + c.device;
    setenv("VARDEL_COM3", device.c_str(), 1);
    vd::SerialPort port;
    EXPECT_EQ(port.Open(3, ini), c.want) << device;
    EXPECT_EQ(port.IsOpen(), c.want == vd::SerialOpen::Ok);
    if (port.IsOpen()) {
      EXPECT_EQ(port.Device(), path_);
    }
  }
  vd::SerialPort port;
  // Port 0 is not found even though VARDEL_COM3 is still set from the last case.
  EXPECT_EQ(port.Open(0, ini), vd::SerialOpen::NotFound);
  vd::RemoveDirTree(dir);
}

}  // namespace
