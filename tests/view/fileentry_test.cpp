// File entries: construction from DOS dates, the display line and the Shell sort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "view/fileentry.h"
#include "view/names.h"

namespace vd {
namespace {

using test::Names;

// Packs a DOS date: years since 1980 from bit 9, the month from bit 5, the day in the low five
// bits. 12 March 1995 gives 15 << 9 | 3 << 5 | 12 = 7788. Nothing is checked, which lets the tests
// build dates such as month 13 or 30 February.
constexpr std::uint16_t Date(int y, int m, int d) {
  return static_cast<std::uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}
// Seconds are stored in units of two, so an odd second is lost. 14:07:30 gives 14 << 11 | 7 << 5 |
// 15 = 28911. Hour 24 and minute 60 still fit their fields and pass through unchanged.
constexpr std::uint16_t Time(int h, int min, int s) {
  return static_cast<std::uint16_t>((h << 11) | (min << 5) | (s / 2));
}

// Runs each test in UTC, so that the expected time values and printed hours do not depend on the
// machine's time zone. The previous setting is put back afterwards.
class InUtc : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    saved_ = tz ? tz : "";
    // Keeps an unset TZ apart from an empty one, since saved_ is empty in both cases.
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC0", 1);
    // Makes the C library take over the changed variable; TearDown needs the same call after
    // restoring it.
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string saved_;
  bool hadTz_ = false;
};

using FileEntryTest = InUtc;

// Everything after the first dot is the extension, further dots included. For ".." this leaves an
// empty name and the extension ".".
TEST_F(FileEntryTest, NameIsSplitAtTheFirstDot) {
  const struct {
    const char* file;
    const char* name;
    const char* ext;
  } cases[] = {
      {"LETTER.TXT", "LETTER", "TXT"}, {"README", "README", ""}, {"..", "", "."},
      {"a.tar.gz", "a", "tar.gz"},     {"X.", "X", ""},
  };
  for (const auto& c : cases) {
    const FileEntry e(c.file, std::time_t{0}, 1, 0);
    EXPECT_EQ(e.name, c.name) << c.file;
    EXPECT_EQ(e.extension, c.ext) << c.file;
  }
  // Joining puts the dot back for LETTER.TXT but adds none to README, which has no extension.
  EXPECT_EQ(EntryFileName(FileEntry("LETTER.TXT", std::time_t{0}, 0, 0)), "LETTER.TXT");
  EXPECT_EQ(EntryFileName(FileEntry("README", std::time_t{0}, 0, 0)), "README");
}

TEST_F(FileEntryTest, DosDateOrItsFallback) {
  const std::time_t jan1980 = 315532800;  // 1 January 1980 00:00:00 UTC
  const struct {
    std::uint16_t date, time;
    std::time_t expected;
  } cases[] = {
      {Date(1995, 3, 12), Time(14, 7, 30), 795017250},
      {Date(1980, 1, 1), 0, jan1980},
      {0, 0, jan1980},                               // month 0, day 0
      {Date(1995, 13, 1), 0, jan1980},               // month 13
      {Date(1995, 2, 30), 0, jan1980},               // 30 February
      {Date(1996, 2, 29), 0, 825552000},             // a leap day is a date
      {Date(2100, 2, 29), Time(12, 0, 0), jan1980},  // 2100 is no leap year
      // Only the date is checked: time fields out of range carry over.
      {Date(1995, 3, 12), Time(24, 0, 0), 795052800},              // 13 March 00:00
      {Date(1995, 3, 12), Time(14, 60, 0), 795020400},             // 15:00
      {Date(1995, 3, 12), (14 << 11) | (7 << 5) | 30, 795017280},  // 60 seconds: 14:08
      {Date(1995, 3, 12), 0xFFFF, 795081842},                      // 31:63:62 = 13 March 08:04:02
  };
  // The last row adds up as 12 March 00:00 (794966400) + 31 * 3600 + 63 * 60 + 62 = 795081842.
  // Several rows share a date, so the date printed on failure does not always identify the row.
  for (const auto& c : cases) {
    EXPECT_EQ(FileEntry("A", c.date, c.time, 0, 0).time, c.expected) << c.date;
  }
  // The constructor that takes a time_t turns a negative time into 0.
  EXPECT_EQ(FileEntry("A", std::time_t{-5}, 0, 0).time, 0);
  EXPECT_EQ(FileEntry("A", std::time_t{5}, 0, 0).localTime, 1);
  const FileEntry original("A.B", Date(1995, 3, 12), 0, 7, 0x20);
  FileEntry copy = original;
  copy.time += 60;
  EXPECT_NE(copy.time, original.time);  // the copy has its own time
}

// The name is padded to 8 places, followed by a marker and the extension, and the size ends at
// column 22. Attribute bit 0x01 makes the marker "*", even without an extension; otherwise it is
// "." and appears only with one. Overlong names are not cut but push the rest to the right. A
// negative size drops the date: NEG has a valid one, yet its line ends after the 0.
TEST_F(FileEntryTest, DisplayLine) {
  const std::string format = "%d.%m.%y %H:%M ";
  const std::uint16_t d = Date(1995, 3, 12), t = Time(14, 7, 0);
  const struct {
    FileEntry entry;
    const char* line;
  } cases[] = {
      {FileEntry("LETTER.TXT", d, t, 1234, 0x21), "LETTER  *TXT      1234 12.03.95 14:07 "},
      {FileEntry("LETTER.TXT", d, t, 1234, 0x20), "LETTER  .TXT      1234 12.03.95 14:07 "},
      {FileEntry("A.C", d, t, 5, 0x20), "A       .C           5 12.03.95 14:07 "},
      {FileEntry("README", d, t, 0, 0x20), "README               0 12.03.95 14:07 "},
      {FileEntry("README", d, t, 0, 0x01), "README  *            0 12.03.95 14:07 "},
      {FileEntry("DOS", d, t, 0, 0x10), "DOS          <DIR>     12.03.95 14:07 "},
      {FileEntry("..", std::time_t{0}, -1, 0x10), "        ..   <DIR>     "},
      {FileEntry("VERYLONGNAME.TEXT", d, t, 123456789, 0x20), "VERYLONGNAME.TEXT 123456789 12.03.95 14:07 "},
      {FileEntry("NEG", d, t, -7, 0x20), "NEG                  0 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatEntryLine(c.entry, format), c.line);
  // Another picture's format.
  EXPECT_EQ(FormatEntryLine(FileEntry("X", d, t, 1, 0), "%m/%d/%y %H:%M "), "X                    1 03/12/95 14:07 ");
}

// Returns a fresh unsorted list on each call, since the starting order decides where equal entries
// end up. alpha.bas and BETA tie at 100 bytes, alpha.bas and MID.DOC on 3 January.
FileList Sample() {
  // name, size, date day: distinct sizes and dates except where ties are wanted.
  FileList list;
  list.emplace_back("ZED.TXT", Date(1995, 1, 5), 0, 300, 0x20);
  list.emplace_back("DOS", Date(1995, 1, 1), 0, 0, 0x10);
  list.emplace_back("alpha.bas", Date(1995, 1, 3), 0, 100, 0x20);
  list.emplace_back("BETA", Date(1995, 1, 9), 0, 100, 0x20);
  list.emplace_back("..", std::time_t{0}, -1, 0x10);
  list.emplace_back("ALPHA.TXT", Date(1995, 1, 2), 0, 50, 0x20);
  list.emplace_back("apps.x", Date(1995, 1, 1), 0, 0, 0x10);
  list.emplace_back("MID.DOC", Date(1995, 1, 3), 0, 7, 0x20);
  return list;
}

// Directories come first in name order whatever the key, with ".." ahead because its name part is
// empty. Files with equal keys fall back to the name: by type, ALPHA.TXT precedes ZED.TXT although
// ZED.TXT was added first. Case is ignored, so "bas" sorts before "DOC".
TEST_F(FileEntryTest, SortOrders) {
  const struct {
    int order;
    const char* names;
  } cases[] = {
      {kSortName, "..\\ apps.x\\ DOS\\ alpha.bas ALPHA.TXT BETA MID.DOC ZED.TXT"},
      {kSortType, "..\\ apps.x\\ DOS\\ BETA alpha.bas MID.DOC ALPHA.TXT ZED.TXT"},
      {kSortSize, "..\\ apps.x\\ DOS\\ MID.DOC ALPHA.TXT alpha.bas BETA ZED.TXT"},
      {kSortDate, "..\\ apps.x\\ DOS\\ ALPHA.TXT alpha.bas MID.DOC ZED.TXT BETA"},
  };
  for (const auto& c : cases) {
    FileList list = Sample();
    SortFileList(list, c.order);
    EXPECT_EQ(Names(list), c.names) << c.order;
  }
}

TEST_F(FileEntryTest, OrderNoneSortsOnlyDirectories) {
  // With every file comparing equal the Shell sort still moves the directories ahead
  // (in name order); the files end up where those exchanges leave them.
  FileList list = Sample();
  SortFileList(list, kSortNone);
  // Gaps of 4, 2 and 1 lead to this line: gap 4 exchanges ZED.TXT with ".." and alpha.bas with
  // apps.x, gap 2 changes nothing, and gap 1 exchanges DOS with apps.x. Another gap sequence could
  // leave the files in a different order.
  EXPECT_EQ(Names(list), "..\\ apps.x\\ DOS\\ BETA ZED.TXT ALPHA.TXT alpha.bas MID.DOC");
  // Order values without a meaning of their own behave like kSortNone.
  for (const int unknown : {5, -1}) {
    FileList again = Sample();
    SortFileList(again, unknown);
    EXPECT_EQ(Names(again), Names(list));
  }
}

TEST_F(FileEntryTest, TiesAreNeverExchanged) {
  // Equal names with different extensions under "size" keep their places relative to
  // each other: only the name part breaks size ties.
  FileList list;
  // The extensions are added out of order on purpose: if they took part in the comparison, SAME.A
  // would move to the front.
  list.emplace_back("SAME.B", std::time_t{0}, 10, 0x20);
  list.emplace_back("SAME.A", std::time_t{0}, 10, 0x20);
  list.emplace_back("SAME.C", std::time_t{0}, 10, 0x20);
  SortFileList(list, kSortSize);
  EXPECT_EQ(Names(list), "SAME.B SAME.A SAME.C");
  // Two directories compare by name part only.
  FileList dirs;
  dirs.emplace_back("SUB.2", std::time_t{0}, 0, 0x10);
  dirs.emplace_back("SUB.1", std::time_t{0}, 0, 0x10);
  SortFileList(dirs, kSortName);
  EXPECT_EQ(Names(dirs), "SUB.2\\ SUB.1\\");
}

// A negative result puts the first entry ahead, a positive one the second, and 0 leaves the order
// open.
TEST(CompareEntries, Rules) {
  const FileEntry dir("DOS", std::time_t{0}, 0, 0x10);
  const FileEntry file("AAA", std::time_t{0}, 0, 0x20);
  // By name alone AAA would precede DOS, so the sign shows that being a directory counts first, in
  // both argument orders.
  EXPECT_LT(CompareEntries(dir, file, kSortName), 0);
  EXPECT_GT(CompareEntries(file, dir, kSortName), 0);
  // The entries differ in case, time and size, and none of these counts when sorting by name.
  EXPECT_EQ(CompareEntries(file, FileEntry("aaa", std::time_t{9}, 9, 0x20), kSortName), 0);
  EXPECT_EQ(CompareEntries(file, FileEntry("ZZZ", std::time_t{9}, 9, 0x20), kSortNone), 0);
}

}  // namespace
}  // namespace vd
