// Long random editing sessions against a plain string model: whatever the
// keys, the control holds exactly the model's characters, every display line
// keeps the buffer's rules, and the cursor stays on a valid place.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "editctl/editor.h"
#include "editctl/wndproc.h"
#include "platform/scripted_host.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::quillet {
namespace {

struct Session {
  friend void PrintTo(const Session& s, std::ostream* os) {
    *os << s.face << (s.wordWrap ? ", word-wrap" : "") << ", width " << s.width;
  }
  const char* face;
  bool fixed;
  WPARAM wordWrap;
  int width;
};

class RandomEditing : public ::testing::TestWithParam<Session> {};

// The display lines of `s` are exactly those a full re-wrap of the same
// lines gives: copied into a control with the same widths, limits and wrap
// mode and re-wrapped from the top to the end, they stay as they are. (A tab
// counts one pixel in the test for a line too wide, so a line holding tabs
// may stay wider than the wrap width: the check compares with a full re-wrap
// of these lines rather than with a fresh load of the text.)
void CheckFullRewrap(const EditState& s) {
  Editor fresh(0, 0, 0);
  ASSERT_TRUE(fresh.MemInit());
  EditState& f = fresh.State();
  f.readOnly = 0;
  f.wrapWidth = s.wrapWidth;
  f.lineLengthLimit = s.lineLengthLimit;
  f.wordWrap = s.wordWrap;
  f.spaceWidth = s.spaceWidth;
  std::copy(std::begin(s.charWidths), std::end(s.charWidths), std::begin(f.charWidths));
  std::copy(std::begin(s.tabStops), std::end(s.tabStops), std::begin(f.tabStops));
  std::vector<std::string> have;
  for (int i = 0; i < s.lineCount; ++i) have.emplace_back(s.lines[i].text);
  ASSERT_TRUE(fresh.SetLineText(0, have[0]));
  for (int i = 1; i < s.lineCount; ++i) ASSERT_TRUE(fresh.InsertLine(i, have[i], s.lines[i].flags));
  fresh.Recount();
  fresh.EdReformat(0, true, false);
  std::vector<std::string> want;
  for (int i = 0; i < f.lineCount; ++i) want.emplace_back(f.lines[i].text);
  std::size_t i = 0;
  while (i < have.size() && i < want.size() && have[i] == want[i]) ++i;
  auto around = [i](const std::vector<std::string>& lines) {
    std::string shown;
    for (std::size_t k = i > 0 ? i - 1 : 0; k < std::min(lines.size(), i + 3); ++k) shown += "[" + lines[k] + "] ";
    return shown;
  };
  ASSERT_EQ(have, want) << "the display lines differ from a full re-wrap from line " << i << ": " << around(have)
                        << "instead of " << around(want);
}

void CheckRules(const EditState& s, const std::string& model) {
  std::string stored;
  std::int32_t count = 0;
  std::int64_t capacities = 0;
  for (int i = 0; i < s.lineCount; ++i) capacities += s.lines[i].capacity;
  ASSERT_EQ(s.capacityTotal, capacities) << "the running total of the line capacities";
  for (int i = 0; i < s.lineCount; ++i) {
    std::string line = s.lines[i].text;
    ASSERT_LE(static_cast<int>(line.size()), s.lineLengthLimit) << "line " << i;
    std::size_t cr = line.find('\r');
    ASSERT_TRUE(cr == std::string::npos || cr + 1 == line.size()) << "carriage return inside line " << i;
    ASSERT_EQ((s.lines[i].flags & LINE_HARD_END) != 0, cr != std::string::npos) << "flag of line " << i;
    ASSERT_EQ(s.lines[i].capacity, LineCapacity(line.size()));
    ASSERT_TRUE(line.size() > 0 || i == s.lineCount - 1 || i == 0) << "empty line " << i << " inside the text";
    stored += line;
    count += static_cast<std::int32_t>(line.size()) + (cr != std::string::npos ? 1 : 0);
  }
  ASSERT_EQ(stored, model);
  ASSERT_EQ(s.charCount, count);
  if (!model.empty() && model.back() == '\r') {
    ASSERT_EQ(s.lines[s.lineCount - 1].text[0], '\0');
  }
  ASSERT_LT(s.cursorLine, s.lineCount);
  int length = static_cast<int>(std::string(s.lines[s.cursorLine].text).size());
  bool hard = length > 0 && s.lines[s.cursorLine].text[length - 1] == '\r';
  ASSERT_LE(s.cursorColumn, hard ? length - 1 : length);
  ASSERT_NO_FATAL_FAILURE(CheckFullRewrap(s));
}

TEST_P(RandomEditing, KeepsTheTextAndTheLineRules) {
  ScriptedEventHost host;
  ScopedEventHost hostScope(host);
  const Session& session = GetParam();
  HWND w = CreateWindowByClass(kEditorClassName, 0);
  ASSERT_NE(w, 0);
  LOGFONT request;
  request.faceName = session.face;
  request.fixedPitch = session.fixed;
  HFONT font = CreateFontIndirect(request);
  SendMessage(w, WM_SETFONT, font, 0);
  MoveWindow(w, RECT{0, 0, session.width, 140});
  SendMessage(w, WM_USER + 32, session.wordWrap, 0);
  SendMessage(w, EM_SETREADONLY, 0, 0);
  const EditState& s = EditorForWindow(w)->State();

  std::mt19937 random(12345);
  std::string model;
  const char letters[] = "abc de,f-g.hijkl mnopq WWii\t";
  const UINT motions[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END};
  for (int step = 0; step < 3000; ++step) {
    auto at = static_cast<std::size_t>(SendMessage(w, EM_LINEINDEX, 0, 0));
    ASSERT_LE(at, model.size());
    int action = static_cast<int>(random() % 20);
    // Overwrite mode replaces the character under the cursor, a line end
    // too, and inserts at the end of a display line.
    const char* line = s.lines[s.cursorLine].text;
    bool overwrite = s.insertMode == 0 && line[s.cursorColumn] != '\0';
    if (action < 11) {
      char c = action < 10 ? letters[random() % (sizeof letters - 1)] : '\r';
      SendMessage(w, WM_CHAR, static_cast<unsigned char>(c), 1);
      if (overwrite) {
        model[at] = c;
      } else {
        model.insert(at, 1, c);
      }
    } else if (action == 18 && s.insertMode != 0) {
      // A run of typing, Delete or Backspace; undo takes it back, undo again
      // redoes it.
      std::string before = model;
      int kind = static_cast<int>(random() % 3);
      SendMessage(w, WM_KEYDOWN, VK_LEFT, 1);  // ends any run and selection
      SendMessage(w, EM_EMPTYUNDOBUFFER, 0,
                  0);  // (a deleted selection would turn the first character into a replacement)
      at = static_cast<std::size_t>(SendMessage(w, EM_LINEINDEX, 0, 0));
      before = model;
      for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n) {
        if (kind == 0) {
          char c = letters[random() % (sizeof letters - 1)];
          SendMessage(w, WM_CHAR, static_cast<unsigned char>(c), 1);
          model.insert(at++, 1, c);
        } else if (kind == 1) {
          SendMessage(w, WM_KEYDOWN, VK_DELETE, 1);
          if (at < model.size()) model.erase(at, 1);
        } else {
          SendMessage(w, WM_CHAR, '\b', 1);
          if (at > 0) model.erase(--at, 1);
        }
      }
      std::string after = model;
      if (after != before) {
        ASSERT_EQ(SendMessage(w, EM_UNDO, 0, 0), 1);
        ASSERT_NO_FATAL_FAILURE(CheckRules(s, before)) << "undo of run kind " << kind << " at step " << step;
        ASSERT_EQ(SendMessage(w, EM_UNDO, 0, 0), 1);
        ASSERT_NO_FATAL_FAILURE(CheckRules(s, after)) << "redo of run kind " << kind << " at step " << step;
        SendMessage(w, WM_KEYDOWN, VK_HOME, 1);  // drops the selection the undo left
      }
    } else if (action == 19 && random() % 4 == 0) {
      SendMessage(w, WM_KEYDOWN, VK_INSERT, 1);
    } else if (action == 19 && random() % 3 == 0) {
      // A new size re-wraps everything; the text stays.
      MoveWindow(w, RECT{0, 0, 40 + static_cast<int>(random() % 160), 140});
    } else if (action == 19 && random() % 2 == 0) {
      SendMessage(w, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("r\r\ns"));
      model.insert(at, "r\rs");
    } else if (action < 13) {
      SendMessage(w, WM_KEYDOWN, VK_DELETE, 1);
      if (at < model.size()) model.erase(at, 1);
    } else if (action < 15) {
      SendMessage(w, WM_CHAR, '\b', 1);
      if (at > 0) model.erase(at - 1, 1);
    } else if (action < 16) {
      std::string paste = random() % 2 ? "xy\r\nz" : "lone\nfeed";
      host.PutClipboard(paste);
      SendMessage(w, WM_PASTE, 0, 0);
      std::string stored;
      for (std::size_t i = 0; i < paste.size(); ++i) {
        if (paste[i] == '\n' && i > 0 && paste[i - 1] == '\r') continue;
        stored.push_back(paste[i] == '\n' ? '\r' : paste[i]);
      }
      model.insert(at, stored);
    } else if (action < 17 && model.size() > 4) {
      auto from = static_cast<std::uint16_t>(random() % model.size());
      auto to = static_cast<std::uint16_t>(from + random() % 4);
      SendMessage(w, EM_SETSEL, 0, MAKELONG(from, to));
      // (EM_GETSEL cannot tell a selection of the first character from none.)
      Editor& e = *EditorForWindow(w);
      if (e.HasSelection()) {
        Position a, b;
        e.OrderedSelection(a, b);
        std::size_t start = static_cast<std::size_t>(e.OffsetOf(a));
        std::size_t end = static_cast<std::size_t>(e.OffsetOf(b));
        SendMessage(w, WM_KEYDOWN, VK_DELETE, 1);
        model.erase(start, end - start);
      }
    } else {
      SendMessage(w, WM_KEYDOWN, motions[random() % 6], 1);
    }
    ASSERT_NO_FATAL_FAILURE(CheckRules(s, model)) << "after step " << step << ", action " << action;
  }
  DestroyWindow(w);
  DeleteFont(font);
}

INSTANTIATE_TEST_SUITE_P(Fonts, RandomEditing,
                         ::testing::Values(Session{"Courier", true, 0, 80}, Session{"Courier", true, 1, 80},
                                           Session{"MS Sans Serif", false, 0, 90},
                                           Session{"MS Sans Serif", false, 1, 90}));

}  // namespace
}  // namespace vd::quillet

namespace vd::quillet {
namespace {

// Any bytes load into lines that keep the rules, holding the input up to its
// first NUL with every line end (CR LF, lone CR, lone LF, form feed) stored as
// one carriage return.
TEST(RandomInput, LoadsIntoValidLines) {
  std::mt19937 random(777);
  const char bytes[] = {'a', 'b', ' ', '\t', '\r', '\n', '\f', '\0', 'W', 'i', '\x01', '\xff'};
  for (int round = 0; round < 300; ++round) {
    Editor editor(0, 0, 0);
    ASSERT_TRUE(editor.MemInit());
    editor.State().wrapWidth = static_cast<std::int16_t>(40 + random() % 200);
    editor.State().lineLengthLimit = static_cast<std::int16_t>(5 + random() % 40);
    std::string input;
    for (int n = static_cast<int>(random() % 400); n > 0; --n) input.push_back(bytes[random() % sizeof bytes]);
    ASSERT_TRUE(editor.LoadText(input.data(), static_cast<std::int32_t>(input.size())));
    // Binary-looking input opens read-only with only the window wrapped; the
    // rest is wrapped when the control becomes editable.
    if (editor.State().rewrapPending != 0) editor.EdReformat(0, true, false);
    std::string model;
    for (std::size_t i = 0; i < input.size() && input[i] != '\0'; ++i) {
      char c = input[i];
      if (c == '\n' && i > 0 && input[i - 1] == '\r') continue;
      model.push_back(c == '\n' || c == '\f' ? '\r' : c);
    }
    ASSERT_NO_FATAL_FAILURE(CheckRules(editor.State(), model)) << "round " << round;
  }
}

}  // namespace
}  // namespace vd::quillet
