// vardel-mount when the palmtop dies under it: requests fail with EIO in bounded time, the
// mount serves the palmtop again when it answers, and mounting again works; and the speed of
// a copy out of the mount.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "mount/mount_fixture.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::MountTest;

TEST_F(MountTest, APalmtopKilledWhileMountedGivesEioAndTheMountRecovers) {
  test::WriteFile((palmtop / "DOCS" / "A.TXT").string(), "alpha");
  // The mount's device is a link to the emulator's pty, so that a new palmtop can take its place.
  test::TempDir links;
  device = (links.path() / "palmtop").string();
  StartPalmtop();
  fs::create_symlink(emulator->pty(), device);
  ASSERT_TRUE(Mount({"--cache-seconds", "0"}));
  ASSERT_EQ(test::ReadText(At("DOCS/A.TXT")), "alpha");

  emulator->Stop();
  const auto start = std::chrono::steady_clock::now();
  struct stat st {};
  EXPECT_EQ(::stat(At("DOCS/A.TXT").c_str(), &st), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "no hang";

  // The palmtop answers again: the same mount serves it.
  StartPalmtop();
  fs::remove(device);
  fs::create_symlink(emulator->pty(), device);
  EXPECT_EQ(test::ReadText(At("DOCS/A.TXT")), "alpha");

  // And a new mount works after this one ended.
  Unmount();
  EXPECT_FALSE(test::Mounted(point.path().string()));
  ASSERT_TRUE(Mount());
  EXPECT_EQ(test::ReadText(At("DOCS/A.TXT")), "alpha");
}

// cp -r of a 1 MB folder out of the mount, the emulator pacing its bytes as a 57600 bit/s line
// does (10 bits a byte: 5760 bytes/s), reaches 95% of that rate.
TEST_F(MountTest, CopyingAFolderOutReachesNinetyFivePercentOfTheLineRate) {
  constexpr int kFiles = 8;
  constexpr std::size_t kSize = 128 * 1024;
  for (int i = 0; i < kFiles; ++i)
    test::WriteFile((palmtop / "DATA" / ("F" + std::to_string(i) + ".BIN")).string(), test::BinaryBytes(kSize + i));
  StartPalmtop({"--baud", "57600"});
  ASSERT_TRUE(Mount({"--speed", "57600"}));
  test::TempDir out;
  const auto start = std::chrono::steady_clock::now();
  const test::RunResult r = test::Run("/bin/cp", {"-r", At("DATA"), (out.path() / "DATA").string()});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, 0) << r.err;
  for (int i = 0; i < kFiles; ++i)
    ASSERT_TRUE(test::ReadText(out.path() / "DATA" / ("F" + std::to_string(i) + ".BIN")) ==
                test::BinaryBytes(kSize + i));
  const double rate = kFiles * (kSize + kFiles / 2.0) / seconds;
  RecordProperty("bytes_per_second", std::to_string(rate));
  std::printf("cp -r: %.0f bytes/s, %.1f%% of 5760\n", rate, rate / 57.6);
  EXPECT_GE(rate, 0.95 * 5760);
}

}  // namespace
}  // namespace vd
