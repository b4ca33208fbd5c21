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
    DrawFileListLine(surface_, DrawItem{1, rect, c.action, c.state}, &entry, Side::Palmtop, "%d.%m.%y %H:%M ", font_);
    EXPECT_EQ(surface_.Lines(), c.drawn) << c.what;
  }
  // The text is drawn in the list font.
  surface_.Clear();
  DrawFileListLine(surface_, DrawItem{1, rect, ODA_DRAWENTIRE, 0}, &entry, Side::Palmtop, "%d.%m.%y %H:%M ", font_);
  ASSERT_EQ(surface_.Entries().size(), 2u);
  EXPECT_TRUE(surface_.Entries()[1].font.fixedPitch);
  EXPECT_EQ(surface_.Entries()[1].font.faceName, "Courier New");
  // A line without an entry draws nothing.
  surface_.Clear();
  DrawFileListLine(surface_, DrawItem{1, rect, ODA_DRAWENTIRE, ODS_FOCUS}, nullptr, Side::Palmtop, "", font_);
  EXPECT_TRUE(surface_.Lines().empty());
}

// Palmtop names are OEM, PC names the host's UTF-8; both are shown in ANSI, and the name
// and extension columns keep their width.
TEST_F(ListDraw, NamesAreShownInAnsiFromTheirSidesCharacterSet) {
  const RECT rect{0, 0, 320, 17};
  struct Case {
    Side side;
    const char* fileName;
    const char* ansiName;  // the whole name in ANSI
    const char* line;      // the start of the file-list line, ANSI
  };
  const Case cases[] = {
      {Side::Palmtop, "CAF\x82.TXT", "CAF\xE9.TXT", "CAF\xE9    .TXT         5 "},
      {Side::Pc, "caf\xC3\xA9.t\xC3\xA9", "caf\xE9.t\xE9", "caf\xE9    .t\xE9          5 "},
      {Side::Pc, "\xE2\x82\xAC.txt", "\x80.txt", "\x80       .txt         5 "},  // the euro sign is ANSI 0x80
  };
  for (const Case& c : cases) {
    const FileEntry entry(c.fileName, std::time_t{0}, 5, 0);
    surface_.Clear();
    DrawFileListLine(surface_, DrawItem{0, rect, ODA_DRAWENTIRE, 0}, &entry, c.side, "%d.%m.%y %H:%M ", font_);
    const std::vector<std::string> texts = surface_.Lines("text");
    ASSERT_EQ(texts.size(), 1u) << c.fileName;
    EXPECT_EQ(texts[0].rfind("text 0,1 \"" + std::string(c.line), 0), 0u) << texts[0];

    const DirTree tree = {{c.fileName, 1, 1, {}, 0x10}};
    TreeList list;
    FillTreeList(list, tree);
    surface_.Clear();
    DrawTreeLine(surface_, DrawItem{1, rect, ODA_DRAWENTIRE, 0}, list, tree, c.side, font_);
    const std::vector<std::string> names = surface_.Lines("text");
    ASSERT_EQ(names.size(), 1u) << c.fileName;
    EXPECT_NE(names[0].find(" \"" + std::string(c.ansiName) + "\" "), std::string::npos) << names[0];
  }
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
    DrawTreeLine(surface_, DrawItem{c.line, rect, ODA_DRAWENTIRE, c.state}, list, tree, Side::Palmtop, font_);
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
  DrawTreeLine(surface_, DrawItem{0, RECT{0, 0, 200, h}, ODA_DRAWENTIRE, 0}, emptyList, empty, Side::Palmtop, font_);
  EXPECT_EQ(surface_.Lines("bitmap"), std::vector<std::string>{"bitmap 2,0 src 0,0,16,16"});
  surface_.Clear();
  DrawTreeLine(surface_, DrawItem{0, RECT{0, 0, 200, h}, ODA_FOCUS, 0}, list, tree, Side::Palmtop, font_);
  EXPECT_TRUE(surface_.Lines().empty());
  DrawTreeLine(surface_, DrawItem{1, RECT{0, h, 200, 2 * h}, ODA_FOCUS, ODS_FOCUS}, list, tree, Side::Palmtop, font_);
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
