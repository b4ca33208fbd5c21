// vardel-mount when the palmtop dies under it: requests fail with EIO in bounded time, the
// mount ends cleanly, and mounting again works once a palmtop answers.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "mount/mount_fixture.h"

namespace vd {
namespace {

using test::MountTest;

TEST_F(MountTest, APalmtopKilledWhileMountedGivesEioAndARemountWorks) {
  test::WriteFile((palmtop / "DOCS" / "A.TXT").string(), "alpha");
  ASSERT_TRUE(Mount({"--cache-seconds", "0"}));
  ASSERT_EQ(test::ReadText(At("DOCS/A.TXT")), "alpha");

  emulator->Stop();
  const auto start = std::chrono::steady_clock::now();
  struct stat st {};
  EXPECT_EQ(::stat(At("DOCS/A.TXT").c_str(), &st), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "no hang";

  Unmount();
  EXPECT_FALSE(test::Mounted(point.path().string()));
  StartPalmtop();
  ASSERT_TRUE(Mount());
  EXPECT_EQ(test::ReadText(At("DOCS/A.TXT")), "alpha");
}

}  // namespace
}  // namespace vd
