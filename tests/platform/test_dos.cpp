// DOS services on real temporary folders: path resolution, listings, current
// directories, make/remove/delete/rename, free space, packed dates and times.
#include "platform/dos.h"
#include "platform/dosdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <fstream>

#include "platform/drivemap.h"
#include "platform/paths.h"

namespace {

// Gives each case a fresh temporary tree and maps drives onto it: D: to the tree, E: to its folder
// Sub and Z: to the host root. The cases call the DOS functions with DOS paths, then check the
// results, errno and, through Exists, what really happened on the host. The drive map belongs to
// the whole process, so TearDown puts the settings' map back. The plain cases on packed times and
// wildcards use neither tree nor map.
class DosTest : public ::testing::Test {
 protected:
  // The expected lists in the find cases name the root's visible entries in full, so an ordinary
  // file or folder added here must be added there too. A failed ASSERT here keeps the test body
  // from running.
  void SetUp() override {
    root_ = vd::MakeStagingDir();
    ASSERT_FALSE(root_.empty());
    File("README.TXT", "0123456789");
    File("Prog.bas", "10 PRINT");
    File("notes", "");
    File("AB.TXT", "");
    File("A.TXT", "");
    File(".hidden", "");
    File("ro.txt", "locked");
    // The mode changes only after File has written the text, since a 0444 file could not then be
    // opened for writing by an ordinary user.
    ASSERT_EQ(chmod((root_ + "/ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkdir((root_ + "/Sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/.config").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/data").c_str(), 0755), 0);
    File("Sub/Inner.txt", "inner");
    File("Sub/.dot", "");
    // A pipe and a dangling link exist on the host but are neither files nor folders to DOS, so
    // listings must leave them out.
    ASSERT_EQ(mkfifo((root_ + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/nonexistent/target", (root_ + "/broken").c_str()), 0);
    vd::DriveMap map;
    map.Set('D', root_);
    // The same host folder is D:\Sub and the root of E:, which lets the cases tell rules for a
    // drive root from rules for a subfolder.
    map.Set('E', root_ + "/Sub");
    map.Set('Z', "/");
    vd::SetPcDriveMap(map);
  }
  // The map is replaced first, so that it no longer points into the tree when the tree is deleted.
  void TearDown() override {
    vd::SetPcDriveMap(vd::DriveMap::FromSettings());
    vd::RemoveDirTree(root_);
  }
  // Takes a host path relative to root_, whose folder must already exist, as nothing reports a
  // failed write. The temporary stream closes at the end of the statement, so the text is in the
  // file before the next call.
  void File(const std::string& rel, const std::string& text) { std::ofstream(root_ + "/" + rel) << text; }
  // Uses lstat, so a link counts by itself even when its target is missing. The spelling must
  // match exactly on a case-sensitive host, which the case-only rename relies on.
  bool Exists(const std::string& rel) const {
    struct stat st;
    return lstat((root_ + "/" + rel).c_str(), &st) == 0;
  }
  // Collects names in the order the search gives them. A First that fails yields an empty list, so
  // "no match" and "no such folder" look alike here.
  std::vector<std::string> List(const std::string& pattern, unsigned mask) {
    std::vector<std::string> names;
    vd::DosFind find;
    vd::FindData f;
    for (int r = find.First(pattern, mask, f); r == 0; r = find.Next(f)) names.push_back(f.name);
    return names;
  }
  std::string root_;
};

using Names = std::vector<std::string>;

// The expected values carry the spelling found on disk, not the one asked for. In
// "D:\SUB\.\..\DATA", SUB finds Sub, "." stays there, ".." returns to the root and DATA finds
// data.
TEST_F(DosTest, ResolvesComponentsExactlyThenIgnoringCase) {
  struct Case {
    const char* dos;
    std::string host;
  } cases[] = {
      {"D:\\README.TXT", root_ + "/README.TXT"},
      {"d:\\readme.txt", root_ + "/README.TXT"},
      {"D:\\SUB\\INNER.TXT", root_ + "/Sub/Inner.txt"},
      {"D:/sub/inner.TXT", root_ + "/Sub/Inner.txt"},
      {"D:\\SUB\\NEW.TXT", root_ + "/Sub/NEW.TXT"},  // new names as given
      {"D:\\NoSuch\\Deeper", root_ + "/NoSuch/Deeper"},
      {"D:\\..\\..\\README.TXT", root_ + "/README.TXT"},  // never above the drive root
      {"D:\\SUB\\.\\..\\DATA", root_ + "/data"},
      {"D:\\", root_},
      {"E:\\..", root_ + "/Sub"},
      {"Z:\\TMP", "/tmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(vd::DosToHostPath(c.dos), c.host) << c.dos;
  EXPECT_EQ(vd::DosFullPath("d:\\sub\\inner.txt"), "D:\\Sub\\Inner.txt");
  // Cleared so that ENOENT can only come from the call below.
  errno = 0;
  EXPECT_EQ(vd::DosToHostPath("Q:\\X"), std::nullopt);  // not mapped
  EXPECT_EQ(errno, ENOENT);
  // The explicit length 9 keeps the NUL and "/etc" in the view; without it the text would end
  // after "D:\A". The call must refuse such a path, not cut it short.
  EXPECT_EQ(vd::DosToHostPath(std::string_view("D:\\A\0/etc", 9)), std::nullopt);
  EXPECT_EQ(errno, EINVAL);
}

// Bit 0x10 adds directories to the files and does not replace them. The other bits change nothing
// in these rows: ro.txt appears even with mask 0, and dot-files stay out even with 0x16, which
// includes the hidden bit 0x02.
TEST_F(DosTest, FindListsAsDos) {
  struct Case {
    const char* pattern;
    unsigned mask;
    Names want;
  } cases[] = {
      // Root: no "." or "..", no dot-files, no pipe, no broken link; directories with 0x10 only.
      {"D:\\*.*", 0x31, {"A.TXT", "AB.TXT", "Prog.bas", "README.TXT", "Sub", "data", "notes", "ro.txt"}},
      {"D:\\*.*", 0x00, {"A.TXT", "AB.TXT", "Prog.bas", "README.TXT", "notes", "ro.txt"}},
      {"D:\\*.*", 0x16, {"A.TXT", "AB.TXT", "Prog.bas", "README.TXT", "Sub", "data", "notes", "ro.txt"}},
      {"D:\\*.*", 0x08, {"A.TXT", "AB.TXT", "Prog.bas", "README.TXT", "notes", "ro.txt"}},
      {"D:\\*.BAS", 0x10, {"Prog.bas"}},
      {"D:\\*.TXT", 0x00, {"A.TXT", "AB.TXT", "README.TXT", "ro.txt"}},
      {"D:\\A?.TXT", 0x00, {"A.TXT", "AB.TXT"}},
      {"D:\\*.", 0x10, {"Sub", "data", "notes"}},
      {"D:\\SUB", 0x10, {"Sub"}},
      {"D:\\SUB\\*.*", 0x10, {".", "..", "Inner.txt"}},  // below the root: "." and ".."
      {"D:\\SUB\\*.*", 0x00, {"Inner.txt"}},
      {"E:\\*.*", 0x10, {"Inner.txt"}},  // the same folder is E:'s root
      {"D:\\NOSUCH\\*.*", 0x10, {}},
      {"D:\\SUB\\", 0x10, {}},
  };
  // Order counts in this comparison. Names come in byte order, so "Sub" (S is 0x53) stands before
  // "data" (d is 0x64).
  for (const auto& c : cases) EXPECT_EQ(List(c.pattern, c.mask), c.want) << c.pattern << " " << c.mask;
  vd::DosFind find;
  vd::FindData f;
  errno = 0;
  // Called directly because List hides the return value and errno of a failed First.
  EXPECT_EQ(find.First("D:\\*.XYZ", 0x10, f), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(DosTest, FindGivesAttributesSizeAndDosTime) {
  struct tm when = {};
  // tm_year counts from 1900 and tm_mon from 0, so this is 12 March 1995, 14:07:30. With tm_isdst
  // at -1, mktime works out daylight saving itself, and the file gets this local time in whatever
  // zone the test runs.
  when.tm_year = 95, when.tm_mon = 2, when.tm_mday = 12, when.tm_hour = 14, when.tm_min = 7, when.tm_sec = 30;
  when.tm_isdst = -1;
  timeval tv[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(utimes((root_ + "/README.TXT").c_str(), tv), 0);
  vd::DosFind find;
  vd::FindData f;
  ASSERT_EQ(find.First("D:\\readme.*", 0x31, f), 0);
  EXPECT_EQ(f.name, "README.TXT");
  EXPECT_EQ(f.attrib, vd::kAttrArchive);
  EXPECT_EQ(f.size, 10u);
  // The year counts from 1980, giving 15 for 1995: 7680 + 96 + 12 = 0x1E6C. The time below stores
  // seconds in steps of two, so 30 becomes 15 and the word is 0x70EF.
  EXPECT_EQ(f.date, (15 << 9) | (3 << 5) | 12);
  EXPECT_EQ(f.time, (14 << 11) | (7 << 5) | 15);
  // First on a search object already in use starts a new search.
  ASSERT_EQ(find.First("D:\\RO.TXT", 0x31, f), 0);
  EXPECT_EQ(f.attrib, vd::kAttrArchive | vd::kAttrReadOnly);
  ASSERT_EQ(find.First("D:\\SUB", 0x31, f), 0);
  EXPECT_EQ(f.attrib, vd::kAttrDirectory);
  EXPECT_EQ(f.size, 0u);
}

// The steps build on each other: every expectation depends on the drive and folders set by the
// calls before it, so their order matters.
TEST_F(DosTest, CurrentDirectoryPerDriveIsTheLayersOwn) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(vd::DosSetDrive('d'), 0);
  EXPECT_EQ(vd::DosCurrentDrive(), 'D');
  // Drive numbers start at 1 for A:, so D: is 4.
  EXPECT_EQ(vd::DosGetDrive(), 4);
  EXPECT_EQ(vd::DosGetCurDir(), "D:\\");
  ASSERT_EQ(vd::DosChDir("sub"), 0);  // relative to D:'s current directory
  EXPECT_EQ(vd::DosGetCurDir('D'), "D:\\Sub");
  // Three forms of path: without drive or leading backslash it starts in the current drive's
  // folder, with a leading backslash at that drive's root, and with "D:" alone in D:'s current
  // folder.
  EXPECT_EQ(vd::DosToHostPath("INNER.TXT"), root_ + "/Sub/Inner.txt");
  EXPECT_EQ(vd::DosToHostPath("\\README.TXT"), root_ + "/README.TXT");
  EXPECT_EQ(vd::DosToHostPath("D:Inner.txt"), root_ + "/Sub/Inner.txt");
  ASSERT_EQ(vd::DosChDir("E:\\"), 0);  // another drive's directory: the current drive stays
  EXPECT_EQ(vd::DosCurrentDrive(), 'D');
  EXPECT_EQ(vd::DosChDir("D:\\README.TXT"), -1);  // not a directory
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(vd::DosChDir("D:\\NOSUCH"), -1);
  // The two failed changes above must leave D:'s folder as it was.
  EXPECT_EQ(vd::DosGetCurDir('D'), "D:\\Sub");
  EXPECT_EQ(vd::DosSetDrive('Q'), -1);  // not mapped
  EXPECT_EQ(vd::DosCurrentDrive(), 'D');
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);  // the process's directory is untouched

  // The folder is removed with the host's rmdir, so the layer is not told. Asking for the current
  // directory must notice this and fall back to the parent that still exists.
  ASSERT_EQ(mkdir((root_ + "/Sub/Gone").c_str(), 0755), 0);
  ASSERT_EQ(vd::DosChDir("D:\\SUB\\GONE"), 0);
  ASSERT_EQ(rmdir((root_ + "/Sub/Gone").c_str()), 0);  // removed behind the layer's back
  EXPECT_EQ(vd::DosGetCurDir('D'), "D:\\Sub");
}

// The rows run in order on one tree, so a row may depend on what earlier ones made or removed.
// Host codes such as EEXIST for an existing folder must arrive as EACCES. The read-only row needs
// a check in the layer, because the host's unlink looks at the folder's permissions and not at the
// file's.
TEST_F(DosTest, MakeRemoveAndDeleteGiveDosErrorNumbers) {
  struct Case {
    const char* what;
    int (*op)(std::string_view);
    const char* path;
    int err;  // 0: succeeds
  } cases[] = {
      {"mkdir new", vd::DosMkdir, "D:\\NewDir", 0},
      {"mkdir existing", vd::DosMkdir, "D:\\SUB", EACCES},
      {"mkdir existing file", vd::DosMkdir, "D:\\readme.txt", EACCES},
      {"mkdir below missing", vd::DosMkdir, "D:\\NOSUCH\\X", ENOENT},
      {"rmdir not empty", vd::DosRmdir, "D:\\SUB", EACCES},
      {"rmdir missing", vd::DosRmdir, "D:\\NOSUCH", ENOENT},
      {"rmdir root", vd::DosRmdir, "D:\\", EACCES},
      {"rmdir empty", vd::DosRmdir, "D:\\DATA", 0},
      {"remove directory", vd::DosRemove, "D:\\SUB", EACCES},
      {"remove read-only", vd::DosRemove, "D:\\RO.TXT", EACCES},
      {"remove missing", vd::DosRemove, "D:\\NOSUCH.TXT", ENOENT},
      {"remove file", vd::DosRemove, "D:\\prog.BAS", 0},
  };
  for (const auto& c : cases) {
    // Cleared for each row so that an error left by the previous one cannot pass for this one's.
    errno = 0;
    int r = c.op(c.path);
    EXPECT_EQ(r, c.err ? -1 : 0) << c.what;
    if (c.err) {
      EXPECT_EQ(errno, c.err) << c.what;
    }
  }
  // An error code alone does not prove that nothing was touched, so the tree itself is examined.
  EXPECT_TRUE(Exists("NewDir"));
  EXPECT_FALSE(Exists("data"));
  EXPECT_FALSE(Exists("Prog.bas"));
  EXPECT_TRUE(Exists("ro.txt"));
  EXPECT_TRUE(Exists("Sub/Inner.txt"));
}

// The folder is empty, so being current is the only reason for the refusal. Once D:'s directory
// moves up to DATA, the same call succeeds.
TEST_F(DosTest, RmdirRefusesACurrentDirectory) {
  ASSERT_EQ(mkdir((root_ + "/data/deep").c_str(), 0755), 0);
  ASSERT_EQ(vd::DosChDir("D:\\DATA\\DEEP"), 0);
  EXPECT_EQ(vd::DosRmdir("D:\\DATA\\DEEP"), -1);
  EXPECT_EQ(errno, EACCES);
  ASSERT_EQ(vd::DosChDir("D:\\DATA"), 0);
  EXPECT_EQ(vd::DosRmdir("D:\\DATA\\DEEP"), 0);
}

TEST_F(DosTest, RenameNeverReplacesAnotherFile) {
  // The host's own rename would replace an existing target, and on a case-sensitive host it would
  // see no clash between ab.txt and AB.TXT. The target must therefore be looked up ignoring case
  // first.
  EXPECT_EQ(vd::DosRename("D:\\A.TXT", "D:\\ab.txt"), -1);  // taken, ignoring case
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(vd::DosRename("D:\\A.TXT", "D:\\README.TXT"), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_TRUE(Exists("A.TXT"));
  EXPECT_EQ(vd::DosRename("D:\\NOSUCH", "D:\\X"), -1);
  EXPECT_EQ(errno, ENOENT);
  // Ignoring case, the target finds the source itself. This must not count as a name already
  // taken.
  EXPECT_EQ(vd::DosRename("D:\\prog.bas", "D:\\PROG.BAS"), 0);  // only the case changes
  EXPECT_TRUE(Exists("PROG.BAS"));
  EXPECT_FALSE(Exists("Prog.bas"));
  EXPECT_EQ(vd::DosRename("D:\\A.TXT", "D:\\SUB\\Moved.txt"), 0);
  EXPECT_TRUE(Exists("Sub/Moved.txt"));
  EXPECT_EQ(vd::DosRename("D:\\SUB", "D:\\Renamed"), 0);
  EXPECT_TRUE(Exists("Renamed/Inner.txt"));
  // A.TXT is empty, so if the refused rename had replaced README.TXT, this would read an empty
  // string.
  std::ifstream in(root_ + "/README.TXT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0123456789");
}

TEST_F(DosTest, FreeSpaceOfAMappedDrive) {
  vd::DiskFree df;
  ASSERT_EQ(vd::DosGetDiskFree('D', df), 0);
  EXPECT_GT(df.TotalBytes(), 0u);
  EXPECT_LE(df.FreeBytes(), df.TotalBytes());
  // Clusters times sector size gives the whole total, which amounts to one sector per cluster.
  EXPECT_EQ(df.TotalBytes(), df.totalClusters * df.bytesPerSector);
  EXPECT_EQ(vd::DosGetDiskFree('Q', df), -1);
}

// The date word holds the year since 1980 above bit 9, the month above bit 5 and the day below: 1
// January 1980 is 0 + 32 + 1 = 0x0021. Seven bits of year end at 127, or 2107. The rows use even
// seconds only, so that the way back gives exactly the same time.
TEST(DosDateTime, PacksLocalTimeBothWays) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint16_t date, time;
  } cases[] = {
      {1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
      {1995, 3, 12, 14, 7, 30, (15 << 9) | (3 << 5) | 12, (14 << 11) | (7 << 5) | 15},
      {2000, 2, 29, 23, 59, 58, (20 << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29},
      {2107, 12, 31, 23, 59, 58, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
  };
  for (const auto& c : cases) {
    std::tm tm{};
    tm.tm_year = c.year - 1900, tm.tm_mon = c.month - 1, tm.tm_mday = c.day;
    tm.tm_hour = c.hour, tm.tm_min = c.minute, tm.tm_sec = c.second, tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    vd::DosDateTime d = vd::ToDosDateTime(t);
    EXPECT_EQ(d.date, c.date) << c.year;
    EXPECT_EQ(d.time, c.time) << c.year;
    EXPECT_EQ(vd::FromDosDateTime(c.date, c.time), t) << c.year;
  }
  std::tm odd{};
  odd.tm_year = 99, odd.tm_mon = 5, odd.tm_mday = 1, odd.tm_hour = 10, odd.tm_sec = 1, odd.tm_isdst = -1;
  // The low five bits hold seconds divided by two, so 1 second is stored as 0.
  EXPECT_EQ(vd::ToDosDateTime(std::mktime(&odd)).time & 0x1F, 0);  // odd seconds round down
}

// Invalid fields give local midnight on 1 January 1980 and are not carried over as mktime would
// do: 30 February does not become 2 March. Times outside the format's years are held at its first
// or last date.
TEST(DosDateTime, OutOfRangeAndInvalidValues) {
  std::tm jan1980{};
  jan1980.tm_year = 80, jan1980.tm_mday = 1, jan1980.tm_isdst = -1;
  const std::time_t fallback = std::mktime(&jan1980);
  struct Case {
    uint16_t date, time;
  } invalid[] = {
      {0x0000, 0x0000},                      // day 0, month 0
      {(10 << 9) | (13 << 5) | 1, 0},        // month 13
      {(10 << 9) | (2 << 5) | 30, 0},        // 30 February
      {(21 << 9) | (2 << 5) | 29, 0},        // 29 February 2001
      {(10 << 9) | (4 << 5) | 31, 0},        // 31 April
      {(10 << 9) | (1 << 5) | 1, 24 << 11},  // hour 24
      {(10 << 9) | (1 << 5) | 1, 60 << 5},   // minute 60
      {(10 << 9) | (1 << 5) | 1, 30},        // 60 seconds
  };
  for (const auto& c : invalid) {
    EXPECT_EQ(vd::FromDosDateTime(c.date, c.time), fallback) << std::hex << c.date << " " << c.time;
    EXPECT_EQ(vd::FromDosDateTime(c.date, c.time, true), std::mktime(&jan1980));
  }
  vd::DosDateTime early = vd::ToDosDateTime(0);  // 1970: before the format's range
  EXPECT_EQ(early.date, 0x0021);
  EXPECT_EQ(early.time, 0);
  // 4102444800 is the start of 2100 in UTC; doubled, it falls around 2230, far past the last year
  // that fits. It needs a 64-bit time_t.
  vd::DosDateTime late = vd::ToDosDateTime(std::time_t(4102444800LL * 2));  // beyond 2107
  EXPECT_EQ(late.date, (127 << 9) | (12 << 5) | 31);
}

TEST(DosMatch, WildcardsAsDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true},     {"*.*", "README", true},
      {"*.*", "a.tar.gz", true},       {"*.BAS", "prog.bas", true},
      {"*.BAS", "PROG.BAK", false},    {"*.BAS", "BAS", false},
      {"A?.TXT", "A.TXT", true},       {"A?.TXT", "AB.TXT", true},
      {"A?.TXT", "ABC.TXT", false},    {"?", "", true},
      {"???", "A.B", false},           {"*.", "README", true},
      {"*.", "README.TXT", false},     {"README", "readme", true},
      {"README", "README.TXT", false}, {"", "A", false},
      {"*", "anything.at.all", true},
  };
  for (const auto& c : cases) EXPECT_EQ(vd::DosMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace

namespace {

// Uses DosFind as the yardstick: Examine must give the same data for each name found, and List the
// same names in the same order. The folder "closed" is listed but cannot be opened, which holds
// only for an ordinary user, since root passes permission checks.
TEST_F(DosTest, AFolderOpenedForAWalkListsAndExaminesAsTheFindDoes) {
  ASSERT_EQ(symlink((root_ + "/Sub").c_str(), (root_ + "/linked").c_str()), 0);
  ASSERT_EQ(mkdir((root_ + "/closed").c_str(), 0600), 0);  // may not be entered
  const std::optional<vd::DosDir> dir = vd::DosDir::Open("D:\\");
  ASSERT_TRUE(dir);
  std::vector<std::string> names;
  vd::DosFind find;
  vd::FindData f;
  for (int r = find.First("D:\\*.*", 0x10, f); r == 0; r = find.Next(f)) {
    names.push_back(f.name);
    const std::optional<vd::FindData> examined = dir->Examine(f.name);
    ASSERT_TRUE(examined) << f.name;
    EXPECT_EQ(examined->attrib, f.attrib) << f.name;
    EXPECT_EQ(examined->size, f.size) << f.name;
    EXPECT_EQ(examined->date, f.date) << f.name;
    EXPECT_EQ(examined->time, f.time) << f.name;
  }
  std::vector<std::string> listed;
  for (int pass = 0; pass < 2; ++pass) {  // each call reads the folder again
    listed.clear();
    for (const vd::DosDirEntry& e : dir->List()) {
      listed.push_back(e.name);
      EXPECT_EQ(e.directory, (dir->Examine(e.name)->attrib & 0x10) != 0) << e.name;
    }
    EXPECT_EQ(listed, names);
  }
  // The link is followed to Sub. List gives one entry there because it omits "." and "..", which a
  // DosFind of D:\SUB\*.* does return.
  const std::optional<vd::DosDir> sub = dir->OpenChild("linked");
  ASSERT_TRUE(sub);
  ASSERT_EQ(sub->List().size(), 1u);
  EXPECT_EQ(sub->List()[0].name, "Inner.txt");
  EXPECT_FALSE(dir->OpenChild("closed"));
  EXPECT_FALSE(dir->OpenChild("README.TXT"));
  EXPECT_FALSE(dir->OpenChild("missing"));
  // What the listing leaves out cannot be examined by name either.
  EXPECT_FALSE(dir->Examine("fifo"));
  EXPECT_FALSE(vd::DosDir::Open("Q:\\"));
}

}  // namespace
