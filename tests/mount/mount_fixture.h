// Test support for vardel-mount: the emulator on a pty serving a temporary folder, the mount
// on a temporary mount point, and the reason when FUSE cannot be used here.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace vd::test {

// Why the mount cannot be tested on this machine, or empty when it can.
inline std::string FuseUnusable() {
  const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
  ::close(fd);
  if (::access("/usr/bin/fusermount3", X_OK) != 0 && ::access("/bin/fusermount3", X_OK) != 0)
    return "fusermount3 is not installed";
  return {};
}

inline bool Mounted(const std::string& point) {
  std::ifstream in("/proc/self/mountinfo");
  for (std::string line; std::getline(in, line);)
    if (line.find(" " + point + " ") != std::string::npos) return true;
  return false;
}

class MountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = FuseUnusable(); !why.empty()) GTEST_SKIP() << "vardel-mount not tested: " << why;
  }
  void TearDown() override { Unmount(); }

  void StartPalmtop(const std::vector<std::string>& options = {}) {
    emulator = std::make_unique<Emulator>(palmtop.path(), options);
  }
  // Mounts the emulator's drive C: on `point`; false when it did not appear within 10 s.
  bool Mount(const std::vector<std::string>& options = {}) {
    if (!emulator) StartPalmtop();
    std::vector<std::string> args = {"--device", device.empty() ? emulator->pty() : device};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(point.path().string());
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0) return false;
    mountPid = Spawn(BinDir() + "/vardel-mount", args, {"VARDEL_CONFIG_DIR=" + config.path().string()}, -1, err[1]);
    ::close(err[1]);
    mountErr = err[0];
    for (int i = 0; i < 200; ++i) {
      if (Mounted(point.path().string())) return true;
      int status = 0;
      if (::waitpid(mountPid, &status, WNOHANG) == mountPid) {
        mountPid = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Ends the mount as Ctrl+C does; its exit status.
  int Unmount() {
    int status = 0;
    if (mountPid > 0) {
      ::kill(mountPid, SIGINT);
      ::waitpid(mountPid, &status, 0);
      mountPid = -1;
    }
    if (Mounted(point.path().string())) test::Run("/usr/bin/fusermount3", {"-u", point.path().string()});
    if (mountErr >= 0) ::close(mountErr);
    mountErr = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string At(const std::string& name) const { return (point.path() / name).string(); }

  TempDir config, palmtop, point;
  std::unique_ptr<Emulator> emulator;
  std::string device;  // the mount's device when not the emulator's pty itself
  pid_t mountPid = -1;
  int mountErr = -1;
};

}  // namespace vd::test
