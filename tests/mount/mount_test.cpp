// vardel-mount against the emulator on a pseudo-terminal: what programs see through the
// mount is the palmtop's drive, byte for byte, and a failed send tells the closing program.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mount/mount_fixture.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::MountTest;
using test::ReadText;
using test::WriteFile;

// The names are sorted because readdir promises no order, so callers can compare with a fixed
// list. A folder that cannot be opened gives an empty list, just as an empty folder does.
std::vector<std::string> List(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Writes `bytes` to `path` as a program does (open, write, close); the errno of the step
// that failed, or 0.
int WriteAsAProgram(const std::string& path, const std::string& bytes) {
  // O_TRUNC empties an existing file at the open, and the mode 0644 counts only when the file is
  // created.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return errno;
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    // The errno is kept before the close, which may set it anew.
    const int e = errno;
    ::close(fd);
    return e;
  }
  // The result of close counts as well: a file system may hold back a failed write until then, and
  // a program that ignored it would take the file as saved.
  return ::close(fd) == 0 ? 0 : errno;
}

TEST_F(MountTest, ShowsThePalmtopDriveAndCarriesChangesToItByteExact) {
  const std::string big = test::BinaryBytes(5000), fresh = test::BinaryBytes(7001);
  WriteFile((palmtop / "DOCS" / "A.TXT").string(), "alpha\r\n");
  WriteFile((palmtop / "BIG.BIN").string(), big);
  WriteFile((palmtop / "CAF\xC3\xA9.TXT").string(), "cp437");
  WriteFile((palmtop / "RO.TXT").string(), "fixed");
  // Read permission for owner, group and others is mode 0444, the value expected through the mount
  // below.
  fs::permissions(palmtop / "RO.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 5;
  tm.tm_mday = 1;
  tm.tm_hour = 10;
  tm.tm_min = 20;
  // An odd second, so that the two-second steps show: 33 is expected back as 32.
  tm.tm_sec = 33;
  tm.tm_isdst = -1;
  // The time is set after the file's last write, which would otherwise replace it, and before the
  // mount first looks at the file.
  const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (palmtop / "BIG.BIN").c_str(), times, 0), 0);
  ASSERT_TRUE(Mount({"--speed", "57600"}));

  // Names as the palmtop has them (code page 437 shown as UTF-8), the read-only attribute as
  // the mode, the time in steps of two seconds.
  EXPECT_EQ(List(point.path().string()), (std::vector<std::string>{"BIG.BIN", "CAF\xC3\xA9.TXT", "DOCS", "RO.TXT"}));
  struct stat ro {};
  ASSERT_EQ(::stat(At("RO.TXT").c_str(), &ro), 0);
  EXPECT_EQ(ro.st_mode & 0777, 0444u);
  EXPECT_EQ(::open(At("RO.TXT").c_str(), O_WRONLY), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(ReadText(At("CAF\xC3\xA9.TXT")), "cp437");
  tm.tm_sec = 32;
  // mktime has filled in tm_isdst by now; -1 makes it work out summer time again.
  tm.tm_isdst = -1;
  struct stat st {};
  ASSERT_EQ(::stat(At("BIG.BIN").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 5000);
  EXPECT_EQ(st.st_mtime, std::mktime(&tm));
  ASSERT_EQ(::stat(At("DOCS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(ReadText(At("BIG.BIN")), big);
  EXPECT_EQ(ReadText(At("docs/a.txt")), "alpha\r\n") << "names are found ignoring case, as the palmtop finds them";

  // In and out again with cp.
  test::TempDir pc;
  WriteFile((pc / "fresh.bin").string(), fresh);
  ASSERT_EQ(test::Run("/bin/cp", {(pc / "fresh.bin").string(), At("NEW.BIN")}).status, 0);
  // This reads the palmtop's folder directly, not through the mount, so the bytes must have
  // reached the drive by the time cp ended.
  EXPECT_TRUE(ReadText((palmtop / "NEW.BIN").string()) == fresh);
  ASSERT_EQ(test::Run("/bin/cp", {At("NEW.BIN"), (pc / "back.bin").string()}).status, 0);
  EXPECT_TRUE(ReadText((pc / "back.bin").string()) == fresh);
  // The 4 new bytes replace 7 old ones, so a tail of the old text left behind would show in the
  // comparison.
  ASSERT_EQ(WriteAsAProgram(At("DOCS/A.TXT"), "beta"), 0);
  EXPECT_EQ(ReadText((palmtop / "DOCS" / "A.TXT").string()), "beta");

  // Folders, renames, deletes.
  ASSERT_EQ(::mkdir(At("D1").c_str(), 0755), 0);
  EXPECT_TRUE(fs::is_directory(palmtop / "D1"));
  ASSERT_EQ(::rename(At("NEW.BIN").c_str(), At("D1/N.BIN").c_str()), 0) << std::strerror(errno);
  EXPECT_TRUE(ReadText((palmtop / "D1" / "N.BIN").string()) == fresh);
  EXPECT_FALSE(fs::exists(palmtop / "NEW.BIN"));
  // N.BIN is still in the folder here; the same call succeeds once the file is deleted.
  EXPECT_EQ(::rmdir(At("D1").c_str()), -1);
  EXPECT_EQ(errno, ENOTEMPTY);
  ASSERT_EQ(::unlink(At("D1/N.BIN").c_str()), 0);
  ASSERT_EQ(::rmdir(At("D1").c_str()), 0);
  EXPECT_FALSE(fs::exists(palmtop / "D1"));

  // Names without an 8.3 form are refused, never shortened.
  for (const char* name : {"long name.txt", "TOOLONGNAME.TXT", "A.TEXT"}) {
    EXPECT_EQ(WriteAsAProgram(At(name), "x"), EINVAL) << name;
    EXPECT_EQ(::mkdir(At(name).c_str(), 0755), -1) << name;
    EXPECT_EQ(errno, EINVAL) << name;
  }
  EXPECT_EQ(::rename(At("BIG.BIN").c_str(), At("big file.bin").c_str()), -1);
  EXPECT_EQ(errno, EINVAL);
  // The same list as at the start: the refused calls left nothing behind, and BIG.BIN kept its
  // name.
  EXPECT_EQ(List(palmtop.path().string()), (std::vector<std::string>{"BIG.BIN", "CAF\xC3\xA9.TXT", "DOCS", "RO.TXT"}));

  // 0 means the mount ended by itself on SIGINT; had the signal killed it, Unmount would give 128
  // + 2 = 130. The later call in TearDown finds no process left to end.
  EXPECT_EQ(Unmount(), 0);
  EXPECT_FALSE(test::Mounted(point.path().string()));
}

TEST_F(MountTest, AFailedSendKeepsTheOldFileAndTheClosingProgramGetsAnError) {
  // The emulator must be started before Mount, which would otherwise start one without the fault.
  StartPalmtop({"--fault", "t21#2:status=39"});  // the second block written is refused
  WriteFile((palmtop / "OLD.TXT").string(), "old contents");
  ASSERT_TRUE(Mount({"--speed", "57600"}));
  // The transport refuses more than 2048 data bytes in a frame, so 5000 bytes need at least three
  // blocks and the refusal falls in the middle of the file.
  const std::string fresh = test::BinaryBytes(5000);
  EXPECT_EQ(WriteAsAProgram(At("OLD.TXT"), fresh), EIO);
  EXPECT_EQ(ReadText((palmtop / "OLD.TXT").string()), "old contents");
  // No partly written file may stay on the drive under another name.
  EXPECT_EQ(List(palmtop.path().string()), std::vector<std::string>{"OLD.TXT"});
  // The next write goes through.
  EXPECT_EQ(WriteAsAProgram(At("OLD.TXT"), fresh), 0);
  EXPECT_EQ(ReadText((palmtop / "OLD.TXT").string()), fresh);
}

TEST_F(MountTest, TwoProgramsReadAtOnce) {
  std::string a = test::BinaryBytes(6000), b = a;
  // Both files have the same length but opposite byte order, so blocks handed to the wrong reader
  // show up as wrong contents.
  std::reverse(b.begin(), b.end());
  WriteFile((palmtop / "A.BIN").string(), a);
  WriteFile((palmtop / "B.BIN").string(), b);
  ASSERT_TRUE(Mount({"--speed", "57600"}));
  test::RunResult ra, rb;
  // Each thread fills its own result, which is read only after the joins, so no lock is needed.
  std::thread first([&] { ra = test::Run("/bin/cat", {At("A.BIN")}); });
  std::thread second([&] { rb = test::Run("/bin/cat", {At("B.BIN")}); });
  first.join();
  second.join();
  EXPECT_EQ(ra.status, 0) << ra.err;
  EXPECT_EQ(rb.status, 0) << rb.err;
  EXPECT_TRUE(ra.out == a) << "A.BIN read through the mount differs";
  EXPECT_TRUE(rb.out == b) << "B.BIN read through the mount differs";
}

TEST_F(MountTest, StartUpRefusesAPortThatAnotherProgramHolds) {
  ASSERT_TRUE(Mount());
  test::TempDir second;
  // The second mount gets the same pty and configuration folder but its own mount point, so the
  // port is what the two compete for. Run returns its exit status and error text.
  const test::RunResult r =
      test::Run(test::BinDir() + "/vardel-mount", {"--device", emulator->pty(), second.path().string()},
                {"VARDEL_CONFIG_DIR=" + config.path().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("COM1 (" + emulator->pty() + ") is in use by another program."), std::string::npos) << r.err;
  // The refusal must leave no mount behind on the second folder.
  EXPECT_FALSE(test::Mounted(second.path().string()));
  EXPECT_EQ(List(point.path().string()), std::vector<std::string>{}) << "the first mount still serves";
}

}  // namespace
}  // namespace vd
