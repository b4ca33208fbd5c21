// The hexadecimal viewer over real files in a temporary folder: the lines of a page, the
// page arithmetic, paging by keys and scroll bar, "ASCII", the caption and the font.
#include "viewer/viewfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/winmsg.h"
#include "support/emulator_process.h"

namespace vd {
namespace {

using vdtest::TempDir;

// 42 characters: offset, eight values, the gap to column 34, eight characters.
TEST(ViewLine, OffsetValuesGapAndCharacters) {
  // With a five-digit offset, the digits and " - " take 8 columns and eight values take 23, so
  // three spaces reach column 34. A short line is padded to the same column: "abc" at 0x1F8 ends
  // its values at column 16 and 18 spaces follow.
  struct Case {
    std::uint64_t offset;
    std::string bytes;
    bool convert;
    std::string line;
  } cases[] = {
      {0x80, "ABCDEFGH", true, "00080 - 41 42 43 44 45 46 47 48   ABCDEFGH"},
      {0x1F8, "abc", true, "001F8 - 61 62 63                  abc"},
      {0, std::string("\x00\x01\x09\x0A\x0D\x1B\x1F\x20", 8), true, "00000 - 00 01 09 0A 0D 1B 1F 20           "},
      // OEM: e acute, box drawing (no ANSI form), u umlaut; raw: the same bytes as ANSI.
      {0x10, "\x82\xC4\x81", true, "00010 - 82 C4 81                  \xE9?\xFC"},
      {0x10, "\x82\xC4\x81", false, "00010 - 82 C4 81                  \x82\xC4\x81"},
      // Six digits: the gap narrows to two spaces, the characters stay at column 34.
      {0x100000, "ABCDEFGH", true, "100000 - 41 42 43 44 45 46 47 48  ABCDEFGH"},
      {0xFFFFF8, "A", true, "FFFFF8 - 41                       A"},
      // Seven digits leave one space; beyond that the character column moves right.
      {0x1000000, "ABCDEFGH", true, "1000000 - 41 42 43 44 45 46 47 48 ABCDEFGH"},
      {0x13FFFFF80, "ABCDEFGH", true, "13FFFFF80 - 41 42 43 44 45 46 47 48 ABCDEFGH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = FormatViewLine(c.offset, c.bytes, c.convert);
    EXPECT_EQ(line, c.line);
    // Up to seven offset digits the characters can start at column 34: 7 + 3 + 23 + 1 = 34. The
    // nine digits of 0x13FFFFF80 push them to column 36, so that row is checked by its text alone.
    if (c.offset < 0x10000000) {
      EXPECT_EQ(line.size(), kViewCharColumn + c.bytes.size());
    }
  }
}

TEST(ViewLine, LastPage) {
  // The expected page is (length - 1) / 128, with 0 set apart because the unsigned subtraction
  // would wrap. So 128 bytes still end on page 0, and byte 129 opens page 1.
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {0, 0}, {1, 0}, {127, 0}, {128, 0}, {129, 1}, {255, 1}, {256, 1}, {257, 2}, {5ull << 30, (5ull << 23) - 1}};
  for (const auto& [length, last] : cases) EXPECT_EQ(LastViewPage(length), last) << length;
}

// Each test writes its files into a folder of its own and opens them through the dialog's real
// start, so page 0 is already read when Open returns.
class ViewFileDlgTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, const std::string& data) {
    const std::string path = (dir_ / name).string();
    // The bytes are copied by iterator and not as a C string, so zero bytes in the data reach the
    // file.
    vdtest::WriteFile(path, std::vector<std::uint8_t>(data.begin(), data.end()));
    return path;
  }
  // `path` is what gets read, while `name` only feeds the caption. The check is EXPECT because
  // ASSERT needs a function returning void. The size 430 by 256 is what the font test divides to
  // get its width and height.
  CViewFileDlg Open(const std::string& path, const std::string& name = "F.BIN") {
    ViewerFile file = ViewerFile::Open(path);
    EXPECT_TRUE(file.IsOpen()) << path;
    CViewFileDlg dlg(std::move(file), name);
    dlg.OnInitDialog(430, 256);
    return dlg;
  }
  // The byte at offset i is 'A' + i % 26, so expected lines can be worked out: offset 120 gives
  // 120 % 26 = 16, 'Q', and offset 128 gives 24, 'Y'.
  static std::string Letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
    return s;
  }
  TempDir dir_;
};

TEST_F(ViewFileDlgTest, PagesOfEmpty128And129ByteFiles) {
  CViewFileDlg empty = Open(Make("E", ""));
  EXPECT_TRUE(empty.Lines().empty());
  EXPECT_EQ(empty.LastPage(), 0u);
  // A page counts as short when it holds fewer than 128 bytes, so an empty file is short and the
  // full page below is not.
  EXPECT_TRUE(empty.ShortRead());

  CViewFileDlg full = Open(Make("F", Letters(128)));
  EXPECT_EQ(full.LastPage(), 0u);
  ASSERT_EQ(full.Lines().size(), 16u);
  EXPECT_FALSE(full.ShortRead());
  EXPECT_EQ(full.Lines()[15], "00078 - 51 52 53 54 55 56 57 58   QRSTUVWX");
  // Page Down on the last page is still answered as handled, though the page stays where it is.
  EXPECT_EQ(full.OnVKeyToItem(VK_NEXT), -2);
  EXPECT_EQ(full.CurrentPage(), 0u);

  CViewFileDlg more = Open(Make("M", Letters(129)));
  EXPECT_EQ(more.LastPage(), 1u);
  EXPECT_EQ(more.Lines()[0], "00000 - 41 42 43 44 45 46 47 48   ABCDEFGH");
  EXPECT_EQ(more.OnVKeyToItem(VK_NEXT), -2);
  // Page 1 holds the 129th byte alone, so there is one line and no blank ones to fill the page.
  ASSERT_EQ(more.Lines().size(), 1u);
  EXPECT_EQ(more.Lines()[0], "00080 - 59                        Y");
  EXPECT_TRUE(more.ShortRead());
  EXPECT_EQ(more.ScrollPos(), 1u);
}

// Every byte below 0x20 shows its value and a space in the character column, converted or not.
TEST_F(ViewFileDlgTest, ControlBytesShowAsSpaces) {
  std::string data;
  // Byte b sits at offset b, so the 32 bytes fill four lines, and the number that starts a line is
  // also its first value.
  for (int b = 0; b < 0x20; ++b) data += static_cast<char>(b);
  for (const bool convert : {true, false}) {
    CViewFileDlg dlg = Open(Make("C", data));
    dlg.OnAscii(convert);
    ASSERT_EQ(dlg.Lines().size(), 4u);
    for (int line = 0; line < 4; ++line) {
      char expected[64];
      const int b = line * 8;
      // The eleven spaces at the end are the gap of three and eight control bytes shown as spaces.
      std::snprintf(expected, sizeof expected, "%05X - %02X %02X %02X %02X %02X %02X %02X %02X           ", b, b, b + 1,
                    b + 2, b + 3, b + 4, b + 5, b + 6, b + 7);
      EXPECT_EQ(dlg.Lines()[line], expected) << convert;
    }
  }
}

TEST_F(ViewFileDlgTest, KeysPageAndReplyMinusTwoOnlyForTheirOwnKeys) {
  // 389 bytes: three full pages and a last one of 5 bytes.
  CViewFileDlg dlg = Open(Make("K", Letters(3 * 128 + 5)));  // pages 0..3
  const std::string kFirstOffsets[] = {"00000", "00080", "00100", "00180"};
  // The steps share one dialog, so each expected page follows from the row before; inserting or
  // moving a row changes the ones after it.
  struct Step {
    UINT key;
    int reply;
    std::uint64_t page;
  } steps[] = {
      {VK_PRIOR, -2, 0}, {VK_HOME, -2, 0}, {VK_NEXT, -2, 1},  {VK_DOWN, -1, 1}, {VK_END, -2, 3},
      {VK_NEXT, -2, 3},  {VK_END, -2, 3},  {VK_PRIOR, -2, 2}, {VK_UP, -1, 2},   {VK_HOME, -2, 0},
  };
  for (const Step& s : steps) {
    // To a list box, -2 means the key was fully handled and -1 asks for its default action, so the
    // arrow keys still move the selection while the page stays.
    EXPECT_EQ(dlg.OnVKeyToItem(s.key), s.reply) << s.key;
    EXPECT_EQ(dlg.CurrentPage(), s.page) << s.key;
    EXPECT_EQ(dlg.ScrollPos(), s.page) << s.key;
    // The first five characters are the page's offset, page * 128: page 3 starts at 0x180.
    EXPECT_EQ(dlg.Lines()[0].substr(0, 5), kFirstOffsets[s.page]);
  }
}

TEST_F(ViewFileDlgTest, ScrollBarCodes) {
  CViewFileDlg dlg = Open(Make("S", Letters(4 * 128)));  // pages 0..3
  // The rows build on each other. Line codes turn a whole page just as page codes do,
  // SB_THUMBTRACK and SB_TOP change nothing, and a hidden list ignores the code. A thumb position
  // past the end stops at the last page: 99 gives 3.
  struct Step {
    UINT code;
    std::uint64_t thumb;
    bool listVisible;
    std::uint64_t page;
  } steps[] = {
      {SB_LINEUP, 0, true, 0},
      {SB_PAGEDOWN, 0, true, 1},
      {SB_LINEDOWN, 0, true, 2},
      {SB_THUMBTRACK, 0, true, 2},
      {SB_TOP, 0, true, 2},
      {SB_THUMBPOSITION, 3, true, 3},
      {SB_LINEDOWN, 0, true, 3},
      {SB_PAGEUP, 0, true, 2},
      {SB_PAGEUP, 0, false, 2},
      {SB_THUMBPOSITION, 0, true, 0},
      {SB_THUMBPOSITION, 99, true, 3},
  };
  for (const Step& s : steps) {
    dlg.OnVScroll(s.code, s.thumb, s.listVisible);
    EXPECT_EQ(dlg.CurrentPage(), s.page) << s.code;
    EXPECT_EQ(dlg.ScrollPos(), s.page) << s.code;
  }
}

TEST_F(ViewFileDlgTest, AsciiShowsTheCurrentPageAgainConvertedOrRaw) {
  std::string data = Letters(128);
  // Seven bytes on page 1. The values end at column 28, so six spaces lead to column 34.
  data += "\xC9\xCD\xBB \x84 \x01";  // box corner, double line, box corner, a umlaut, control
  CViewFileDlg dlg = Open(Make("A", data));
  EXPECT_TRUE(dlg.Convert());
  dlg.OnVKeyToItem(VK_END);
  // Box drawing has no ANSI form and becomes '?', while 0x84 becomes 0xE4. The control byte is a
  // space in both modes.
  EXPECT_EQ(dlg.Lines()[0], "00080 - C9 CD BB 20 84 20 01      ??? \xE4  ");
  dlg.OnAscii(false);
  // The switch redraws in place: a return to page 0 would lose the reader's position.
  EXPECT_EQ(dlg.CurrentPage(), 1u);
  EXPECT_EQ(dlg.Lines()[0], "00080 - C9 CD BB 20 84 20 01      \xC9\xCD\xBB \x84  ");
  dlg.OnAscii(true);
  EXPECT_EQ(dlg.Lines()[0], "00080 - C9 CD BB 20 84 20 01      ??? \xE4  ");
}

TEST_F(ViewFileDlgTest, CaptionFontAndClose) {
  const std::string path = Make("README.TXT", "x");
  // The caption takes what follows the last backslash, so "Z:\\" leaves an empty name before "
  // View".
  struct Case {
    std::string name, caption;
  } cases[] = {{"README.TXT", "README.TXT View"}, {"C:\\TEMP\\README.TXT", "README.TXT View"}, {"Z:\\", " View"}};
  for (const Case& c : cases) EXPECT_EQ(Open(path, c.name).Caption(), c.caption);

  CViewFileDlg dlg = Open(path);
  EXPECT_EQ(dlg.Font().faceName, "Courier New");
  EXPECT_TRUE(dlg.Font().fixedPitch);
  EXPECT_EQ(dlg.Font().weight, 400);
  // A sixteenth of the height for the 16 lines of a page, and below it 430 / 43 = 10 for the
  // width, one column more than the 42 characters of a full line.
  EXPECT_EQ(dlg.Font().height, 256 / 16);
  EXPECT_EQ(dlg.Font().width, 430 / 43);
  EXPECT_TRUE(dlg.FileOpen());
  dlg.OnOK();
  EXPECT_FALSE(dlg.FileOpen());
}

// Only the page shown is read: the last page of a 5 GB sparse file is there at once, at
// its true offset past 4 GiB.
TEST_F(ViewFileDlgTest, FiveGigabyteSparseFileShowsItsLastPageAtOnce) {
  const std::string path = (dir_ / "BIG.BIN").string();
  const std::uint64_t length = 5ull << 30;
  {
    // The file is not built with Make, which would hold all 5 GB in memory. Writing four bytes at
    // the far end leaves a hole before them that reads as zeros.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "END!", 4, static_cast<off_t>(length - 4)), 4);
    ::close(fd);
  }
  // The time covers opening, the first page and the jump to the end; reading the whole file would
  // not fit in the second allowed.
  const auto start = std::chrono::steady_clock::now();
  CViewFileDlg dlg = Open(path);
  EXPECT_EQ(dlg.LastPage(), length / 128 - 1);
  EXPECT_EQ(dlg.OnVKeyToItem(VK_END), -2);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  ASSERT_EQ(dlg.Lines().size(), 16u);
  // 5 GiB is 0x140000000, so the last line starts 8 lower. Its nine digits move the characters to
  // column 36: one separating space, four zeros shown as spaces, then the text.
  EXPECT_EQ(dlg.Lines()[15], "13FFFFFF8 - 00 00 00 00 45 4E 44 21     END!");
  EXPECT_EQ(dlg.ScrollPos(), length / 128 - 1);
}

}  // namespace
}  // namespace vd
