// The data model of the buffer, checked on an editor without a window, and
// what the library sets up when it is loaded.
#include <gtest/gtest.h>

#include <string>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/wndproc.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace vd::quillet {
namespace {

// Each test gets its own Editor, built with zero handles, so no window size or parent supplies its
// settings. SetUp runs MemInit first and then writes the wrap width and the read-only flag
// straight into the state. The tests load text through LoadText and check the line table, offsets
// and undo data it leaves.
class Buffer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor.MemInit());
    editor.State().wrapWidth = 400;
    editor.State().readOnly = 0;
  }
  Editor editor{0, 0, 0};
};

TEST_F(Buffer, LineCapacitiesGrowInFourByteSteps) {
  // Capacity is the length plus the closing NUL, rounded up to a multiple of four: "abc" needs 4
  // bytes and fits in 4, "abcd" needs 5 and gets 8, "abcdefgh" needs 9 and gets 12.
  const struct {
    const char* text;
    int capacity;
  } cases[] = {{"", 4}, {"abc", 4}, {"abcd", 8}, {"abcdefg", 8}, {"abcdefgh", 12}};
  for (const auto& c : cases) {
    ASSERT_TRUE(editor.LoadText(c.text, static_cast<std::int32_t>(std::string(c.text).size())));
    EXPECT_EQ(editor.State().lines[0].capacity, c.capacity) << c.text;
  }
  // Nine characters and their NUL take 10 bytes, so the line still fits its 12 and must not grow.
  editor.TypeCharacter('x', 1);  // "xabcdefgh": 9 characters
  EXPECT_EQ(editor.State().lines[0].capacity, 12);
}

TEST_F(Buffer, LineTableGrowsByOneThousandEntries) {
  EXPECT_EQ(editor.State().lineCapacity, 1000);
  std::string text;
  // The empty line after the last line end counts too, so 998 line ends give 999 lines.
  for (int i = 0; i < 998; ++i) text += "a\r\n";
  ASSERT_TRUE(editor.LoadText(text.c_str(), static_cast<std::int32_t>(text.size())));
  EXPECT_EQ(editor.State().lineCount, 999);
  EXPECT_EQ(editor.State().lineCapacity, 1000);
  text += "a\r\n";
  ASSERT_TRUE(editor.LoadText(text.c_str(), static_cast<std::int32_t>(text.size())));
  // The table grows as soon as the count reaches its capacity, not when it would pass it: 1000
  // lines already need 2000 entries, so at least one unused entry follows the last line.
  EXPECT_EQ(editor.State().lineCount, 1000);
  EXPECT_EQ(editor.State().lineCapacity, 2000);
  for (int i = 0; i < editor.State().lineCount; ++i) ASSERT_NE(editor.State().lines[i].text, nullptr);
  EXPECT_EQ(editor.State().lines[1000].text, nullptr) << "entries past the count stay zero";
}

TEST_F(Buffer, HardLineEndsAreFlagged) {
  const char text[] = "ab\r\ncdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\r\n";
  ASSERT_TRUE(editor.LoadText(text, sizeof text - 1));
  const EditState& s = editor.State();
  // The four lines are "ab", the 52 letters wrapped into two pieces, and the empty line after the
  // final line end. Only a line that ends in a stored carriage return carries the flag, so neither
  // the first wrapped piece nor the last line has it.
  ASSERT_EQ(s.lineCount, 4);
  EXPECT_EQ(s.lines[0].flags & LINE_HARD_END, LINE_HARD_END);
  EXPECT_EQ(s.lines[1].flags & LINE_HARD_END, 0) << s.lines[1].text;
  EXPECT_EQ(s.lines[2].flags & LINE_HARD_END, LINE_HARD_END) << s.lines[2].text;
  EXPECT_EQ(s.lines[3].flags & LINE_HARD_END, 0);
}

// Input that ends at a NUL well inside a larger block (binary data) opens
// read-only, unless it starts with a space.
TEST_F(Buffer, TextEndingEarlyInALargeBlockIsReadOnly) {
  // The explicit lengths 5 and 6 keep the NUL in the string, which a plain literal would drop.
  // With the NUL at index 4, a block of 45 bytes opens read-only and one of 25 does not; 40 bytes
  // without a NUL stay editable.
  const struct {
    std::string block;
    int readOnly;
  } cases[] = {
      {std::string("text\0", 5) + std::string(40, 'x'), 1},
      {std::string(" text\0", 6) + std::string(40, 'x'), 0},
      {std::string("text\0", 5) + std::string(20, 'x'), 0},
      {std::string(40, 'y'), 0},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the 1 left by the first block can't be taken for the next
    // one's answer.
    editor.State().readOnly = 0;
    ASSERT_TRUE(editor.LoadText(c.block.data(), static_cast<std::int32_t>(c.block.size())));
    EXPECT_EQ(editor.State().readOnly, c.readOnly) << c.block.substr(0, 6);
  }
}

TEST_F(Buffer, OffsetsCountStoredCharacters) {
  const char text[] = "ab\r\ncd";
  ASSERT_TRUE(editor.LoadText(text, sizeof text - 1));
  // CR LF is stored as a single carriage return, so offsets see 2 + 1 + 2 = 5 characters, while
  // charCount counts the line end as two and gives 6.
  EXPECT_EQ(editor.TotalOffsets(), 5);
  EXPECT_EQ(editor.State().charCount, 6);
  const struct {
    // Offset 2 is the place before the carriage return and 3 the start of the next line. Offset 9
    // lies past the end and stops at the last place, {1, 2}.
    std::int32_t offset;
    Position at;
  } cases[] = {{0, {0, 0}}, {2, {0, 2}}, {3, {1, 0}}, {5, {1, 2}}, {9, {1, 2}}};
  for (const auto& c : cases) {
    editor.GoToOffset(c.offset);
    EXPECT_EQ(editor.Cursor(), c.at) << c.offset;
    // A clamped offset doesn't come back: after 9 the cursor is at offset 5, so the round trip
    // holds only up to the total.
    if (c.offset <= 5) {
      EXPECT_EQ(editor.CursorOffset(), c.offset);
    }
  }
}

TEST(Library, RegistersTheClassAndTheMessageNamesWhenLoaded) {
  const WindowClass* cls = FindClass("QUILLET:ED");
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(kRegisteredCount, 53);
  UINT previous = 0;
  // Starting from 0, each number must be greater than the one before, which also proves that no
  // two names share a number.
  for (int i = 0; i < kRegisteredCount; ++i) {
    UINT n = FindRegisteredMessage(kRegisteredNames[i]);
    EXPECT_NE(n, 0u) << kRegisteredNames[i];
    EXPECT_GT(n, previous) << "registered in table order";
    previous = n;
  }
  EXPECT_STREQ(kRegisteredNames[0], "QVEM_GETVERSION");
  EXPECT_STREQ(kRegisteredNames[52], "QVEM_GETSELTEXT");
}

}  // namespace
}  // namespace vd::quillet

namespace vd::quillet {
namespace {

// A Delete run keeps at most 32000 characters for undo.
TEST_F(Buffer, DeleteRunKeepsAtMost32000Characters) {
  std::string text;
  while (text.size() < 42800) text += "ab\r\n";  // 32100 stored characters
  editor.State().textLimit = kSetTextLimit;
  ASSERT_TRUE(editor.LoadText(text.c_str(), static_cast<std::int32_t>(text.size())));
  editor.State().readOnly = 0;
  std::int32_t stored = editor.TotalOffsets();
  // One deletion more than the undo store holds, made from the start of the text.
  for (int i = 0; i < 32001; ++i) {
    editor.DeleteAtCursor(true);
    // The deletions bypass the key handling, so the test itself marks the last action as a Delete;
    // this lets the next one join the same run.
    editor.State().lastAction = ACTION_DELETE;
  }
  EXPECT_EQ(editor.State().undoChars.size(), kUndoCharsMax);
  // The limit applies to what undo keeps, not to the deleting: all 32001 characters are gone.
  EXPECT_EQ(editor.TotalOffsets(), stored - 32001);
  ASSERT_TRUE(editor.Undo());
  // Undo brings back 32000 of them: 32100 - 32001 + 32000 = 32099.
  EXPECT_EQ(editor.TotalOffsets(), stored - 1);
  // Thirty stored characters are the first ten lines. Their match with the start of the input
  // shows that the run keeps its earliest characters and that the one lost is the last deleted.
  std::string back = editor.TextBetween({0, 0}, editor.PositionOf(30, false), true);
  EXPECT_EQ(back, text.substr(0, back.size()));
}

}  // namespace
}  // namespace vd::quillet

namespace vd::quillet {
namespace {

// The scroll thumb's motion: the view shows line n as high as it can, the
// cursor goes to line n.
TEST_F(Buffer, ToLineScrollsAsFarAsTheTextAllows) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "x\r\n";  // 31 lines
  ASSERT_TRUE(editor.LoadText(text.c_str(), static_cast<std::int32_t>(text.size())));
  editor.State().visibleLines = 10;
  const struct { int line, top, cursor; } cases[] = {{5, 5, 5}, {25, 21, 25}, {30, 21, 30}, {99, 21, 30}, {0, 0, 0}};
  for (const auto& c : cases) {
    editor.ToLine(c.line);
    EXPECT_EQ(editor.State().firstVisibleLine, c.top) << c.line;
    EXPECT_EQ(editor.State().cursorLine, c.cursor) << c.line;
  }
}

}  // namespace
}  // namespace vd::quillet
