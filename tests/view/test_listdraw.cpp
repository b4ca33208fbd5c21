// Drawing of the pane lists on a recording surface: file-list lines with selection and
// focus, tree lines with their folder images and tree lines, the line heights and the
// list font.
#include <gtest/gtest.h>

#include "platform/recording_surface.h"
#include "view/listdraw.h"

namespace vd {
namespace {

struct FileLineCase {
  const char* what;
  unsigned action, state;
  std::vector<std::string> drawn;
};

class ListDraw : public ::testing::Test {
 protected:
  void SetUp() override { font_ = CreateFontIndirect(ListFontRequest(8 * 37 + 2 + 16, 1, 16)); }
  void TearDown() override { DeleteFont(font_); }
  RecordingSurface surface_;
  HFONT font_ = 0;
};

TEST_F(ListDraw, FileListLinesShowTheEntryWithSelectionAndFocus) {
  const FileEntry entry("README.TXT", std::time_t{0}, 1234, 0x01);  // read-only: "*" before the extension
  const std::string text = FormatEntryLine(entry, "%d.%m.%y %H:%M ");
  ASSERT_EQ(text.substr(0, 24), "README  *TXT      1234 0");
  const RECT rect{0, 17, 320, 34};
  const FileLineCase cases[] = {
      {"plain", ODA_DRAWENTIRE, 0, {"fill 0,17,320,34 #FFFFFF", "text 0,18 \"" + text + "\" #000000 transparent"}},
      {"selected with focus",
       ODA_DRAWENTIRE,
       ODS_SELECTED | ODS_FOCUS,
       {"fill 0,17,320,34 #000080", "text 0,18 \"" + text + "\" #FFFFFF transparent", "focus 0,17,320,34"}},
      {"selection change",
       ODA_SELECT,
       ODS_SELECTED,
       {"fill 0,17,320,34 #000080", "text 0,18 \"" + text + "\" #FFFFFF transparent"}},
      {"focus change only", ODA_FOCUS, 0, {"focus 0,17,320,34"}},
  };
  for (const FileLineCase& c : cases) {
    surface_.Clear();
    DrawFileListLine(surface_, DrawItem{1, rect, c.action, c.state}, &entry, "%d.%m.%y %H:%M ", font_);
    EXPECT_EQ(surface_.Lines(), c.drawn) << c.what;
  }
  // The text is drawn in the list font.
  surface_.Clear();
  DrawFileListLine(surface_, DrawItem{1, rect, ODA_DRAWENTIRE, 0}, &entry, "%d.%m.%y %H:%M ", font_);
  ASSERT_EQ(surface_.Entries().size(), 2u);
  EXPECT_TRUE(surface_.Entries()[1].font.fixedPitch);
  EXPECT_EQ(surface_.Entries()[1].font.faceName, "Courier New");
  // A line without an entry draws nothing.
  surface_.Clear();
  DrawFileListLine(surface_, DrawItem{1, rect, ODA_DRAWENTIRE, ODS_FOCUS}, nullptr, "", font_);
  EXPECT_TRUE(surface_.Lines().empty());
}

// PC host names are UTF-8 and palmtop names code page 437: each side's names are drawn in
// the lists' ANSI set from their own, and the columns count characters, not bytes.
TEST_F(ListDraw, EachSidesNamesAreDrawnFromTheirOwnCharacterSet) {
  struct Case {
    Side side;
    const char* name;  // as the side holds it
    const char* ansi;  // the drawn line's name columns
  };
  const Case cases[] = {
      {Side::Pc, "M\xC3\xBCsik.txt", "M\xFCsik   .txt"},
      {Side::Pc, "T\xC3\xA9l\xC3\xA9", "T\xE9l\xE9        "},
      {Side::Pc, "\xE6\x97\xA5.txt", "?       .txt"},  // no ANSI form
      {Side::Pc,
       "\x81"
       "ber.txt",
       "\xFC"
       "ber    .txt"},                                     // not UTF-8: taken as code page 437
      {Side::Palmtop, "\x8EPFEL.TXT", "\xC4PFEL   .TXT"},  // code page 437
  };
  const RECT rect{0, 0, 320, 17};
  for (const Case& c : cases) {
    const FileEntry entry(c.name, std::time_t{0}, 1, 0);
    surface_.Clear();
    DrawFileListLine(surface_, DrawItem{0, rect, ODA_DRAWENTIRE, 0}, &entry, "%d.%m.%y %H:%M ", font_, {}, c.side);
    ASSERT_EQ(surface_.Entries().size(), 2u) << c.name;
    EXPECT_EQ(surface_.Entries()[1].text.substr(0, 12), c.ansi) << c.name;
  }
  const DirTree tree = {{"T\xC3\xA9l\xC3\xA9", 1, 1, {}, 0x10}};
  TreeList list;
  FillTreeList(list, tree);
  surface_.Clear();
  DrawTreeLine(surface_, DrawItem{1, rect, ODA_DRAWENTIRE, 0}, list, tree, font_, {}, nullptr, Side::Pc);
  bool drawn = false;
  for (const auto& e : surface_.Entries()) drawn = drawn || e.text == "T\xE9l\xE9";
  EXPECT_TRUE(drawn);
}

TEST_F(ListDraw, TreeLinesShowLevelImagesAndBranches) {
  // \ ; DOS (children SUB, SUB2 shown) ; GAMES (child hidden).
  DirTree tree = {{"DOS", 1, 1, {}, 0x10},
                  {"SUB", 2, 1, {}, 0x10},
                  {"SUB2", 2, 1, {}, 0x10},
                  {"GAMES", 1, 1, {}, 0x10},
                  {"CARDS", 2, 0, {}, 0x10}};
  TreeList list;
  FillTreeList(list, tree);
  ASSERT_EQ(list.Count(), 5);
  const int h = 17;
  struct Case {
    int line;
    unsigned state;
    int imageTop;                    // 0: no children, 16: with children
    std::vector<std::string> lines;  // the tree lines drawn
    std::string textFill;            // the text rectangle's fill when selected
  };
  const Case cases[] = {
      {0, ODS_SELECTED, 16, {}, "fill 21,0,33,17 #000080"},
      // DOS: level 1, first node, has a later sibling.
      {1, 0, 16, {"line 8,25 16,25 #000000", "line 8,19 8,34 #000000"}, ""},
      // SUB: level 2 after its parent, a sibling follows; DOS has a later sibling GAMES.
      {2, 0, 0, {"line 24,42 32,42 #000000", "line 24,36 24,51 #000000", "line 8,34 8,51 #000000"}, ""},
      // SUB2: the last child; its parent's line continues.
      {3, 0, 0, {"line 24,59 32,59 #000000", "line 24,51 24,59 #000000", "line 8,51 8,68 #000000"}, ""},
      // GAMES: the last node of level 1, with a hidden child.
      {4, ODS_SELECTED, 16, {"line 8,76 16,76 #000000", "line 8,68 8,76 #000000"}, "fill 37,68,81,85 #000080"},
  };
  for (const Case& c : cases) {
    surface_.Clear();
    const RECT rect{0, c.line * h, 200, (c.line + 1) * h};
    DrawTreeLine(surface_, DrawItem{c.line, rect, ODA_DRAWENTIRE, c.state}, list, tree, font_);
    EXPECT_EQ(surface_.Lines("line"), c.lines) << "line " << c.line;
    const int level = c.line == 0 ? 0 : tree[static_cast<size_t>(list.lines[static_cast<size_t>(c.line)])].level;
    const std::vector<std::string> images = surface_.Lines("bitmap");
    ASSERT_EQ(images.size(), 1u) << "line " << c.line;
    EXPECT_EQ(images[0], "bitmap " + std::to_string(16 * level + 2) + "," + std::to_string(c.line * h) + " src 0," +
                             std::to_string(c.imageTop) + ",16," + std::to_string(c.imageTop + 16))
        << "line " << c.line;
    const std::vector<std::string> fills = surface_.Lines("fill");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0],
              "fill 0," + std::to_string(c.line * h) + ",200," + std::to_string((c.line + 1) * h) + " #FFFFFF");
    if (!c.textFill.empty()) {
      ASSERT_EQ(fills.size(), 2u) << "line " << c.line;
      EXPECT_EQ(fills[1], c.textFill);
    }
  }
  // The root line of an empty tree shows the image without children; a focus-only
  // request draws nothing on the root line and the focus rectangle round the text elsewhere.
  surface_.Clear();
  const DirTree empty;
  TreeList emptyList;
  FillTreeList(emptyList, empty);
  DrawTreeLine(surface_, DrawItem{0, RECT{0, 0, 200, h}, ODA_DRAWENTIRE, 0}, emptyList, empty, font_);
  EXPECT_EQ(surface_.Lines("bitmap"), std::vector<std::string>{"bitmap 2,0 src 0,0,16,16"});
  surface_.Clear();
  DrawTreeLine(surface_, DrawItem{0, RECT{0, 0, 200, h}, ODA_FOCUS, 0}, list, tree, font_);
  EXPECT_TRUE(surface_.Lines().empty());
  DrawTreeLine(surface_, DrawItem{1, RECT{0, h, 200, 2 * h}, ODA_FOCUS, ODS_FOCUS}, list, tree, font_);
  EXPECT_EQ(surface_.Lines(), std::vector<std::string>{"focus 37,17,65,34"});
}

TEST_F(ListDraw, LineHeightsAndTheListFont) {
  // 37 characters fill the line: w = (outer - 2 borders - scroll bar) / 37.
  const LOGFONT font = ListFontRequest(340, 2, 17);
  EXPECT_EQ(font.width, 8);
  EXPECT_EQ(font.height, 16);
  EXPECT_TRUE(font.fixedPitch);
  EXPECT_EQ(font.weight, 400);
  EXPECT_EQ(ListFontRequest(300, 1, 17).width, 7);
  // The fake fonts are 14 high with an external leading of 2.
  EXPECT_EQ(FileListLineHeight(surface_, font_), 17);
  EXPECT_EQ(TreeLineHeight(surface_), 17);
}

}  // namespace
}  // namespace vd
