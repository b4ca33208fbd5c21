/*
 * Runs text scripts against a live editor control: a script's lines are split into tokens, and
 * each step either drives the control, its host or the clock, or checks the control's state, its
 * notifications or what it drew. LoadScripts reads the cases from a folder, and RunScript gives
 * each case a Run of its own, which owns the windows, fonts and records and releases them at the
 * end. The control's parent is a window whose procedure has no access to the Run and writes to its
 * lists through file-level pointers, so only one Run may exist at a time. A script has to open the
 * control before its first check, because checks read the control's state.
 */
#include "script_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/wndproc.h"
#include "platform/caret.h"
#include "platform/clock.h"
#include "platform/globalmem.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/queue.h"
#include "platform/scripted_host.h"
#include "platform/scrollbar.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "resources/keywords.h"

namespace vd::quillet::test {

namespace {

// --- parsing ---------------------------------------------------------------

struct Token {
  // Without the quotes, and with escapes and repeats already worked out.
  std::string text;
  // Tells text from words and numbers: Param passes "5" as the address of a string but 5 as a
  // number, and clipboard "none" puts that text there while clipboard none empties it.
  bool quoted = false;
};

// Splits a step at blanks and tabs, except inside double quotes. A quote counts only at the start
// of a token; an empty "" still gives a token, so the result is empty only for a blank line. A #
// after a step is a token like any other, not a comment.
std::vector<Token> Tokenize(const std::string& line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
          char e = line[++i];
          if (e == 'r')
            c = '\r';
          else if (e == 'n')
            c = '\n';
          else if (e == 't')
            c = '\t';
          else if (e == 'f')
            c = '\f';
          else if (e == 'x' && i + 2 < line.size()) {
            // Takes exactly two hex digits, unlike C, where the escape runs on: \x41B is "A"
            // followed by "B". Two characters that do not start with a hex digit make std::stoi
            // throw.
            c = static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
            i += 2;
          } else
            c = e;
        }
        t.text.push_back(c);
      }
      ++i;
      if (i < line.size() && line[i] == '*') {  // "text"*N repeats the text N times
        std::size_t end = i + 1;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        std::string once = t.text;
        // The text already holds one copy, so N-1 are added: "ab"*3 gives ababab, while *0 and *1
        // both leave a single copy. A star without digits makes std::stol throw.
        for (long n = std::stol(line.substr(i + 1, end - i - 1)); n > 1; --n) t.text += once;
        i = end;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') t.text.push_back(line[i++]);
    }
    out.push_back(t);
  }
  return out;
}

// Base 0 lets the prefix decide: 0x10 is 16 and 010 is octal 8. Characters after the digits are
// ignored, and a word without leading digits throws.
long Number(const std::string& s) { return std::stol(s, nullptr, 0); }

// Names that a send step may use. A system message that is not listed has to be given by number,
// as MessageNumber hands other names to Number, which throws on them.
const std::map<std::string, UINT>& StandardMessages() {
  static const std::map<std::string, UINT> names = {
      {"WM_SIZE", WM_SIZE},
      {"WM_SETFOCUS", WM_SETFOCUS},
      {"WM_KILLFOCUS", WM_KILLFOCUS},
      {"WM_SETTEXT", WM_SETTEXT},
      {"WM_GETTEXT", WM_GETTEXT},
      {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH},
      {"WM_SETFONT", WM_SETFONT},
      {"WM_GETDLGCODE", WM_GETDLGCODE},
      {"WM_KEYDOWN", WM_KEYDOWN},
      {"WM_KEYUP", WM_KEYUP},
      {"WM_CHAR", WM_CHAR},
      {"WM_CUT", WM_CUT},
      {"WM_COPY", WM_COPY},
      {"WM_PASTE", WM_PASTE},
      {"WM_CLEAR", WM_CLEAR},
      {"WM_UNDO", WM_UNDO},
      {"EM_GETSEL", EM_GETSEL},
      {"EM_SETSEL", EM_SETSEL},
      {"EM_GETMODIFY", EM_GETMODIFY},
      {"EM_SETMODIFY", EM_SETMODIFY},
      {"EM_GETLINECOUNT", EM_GETLINECOUNT},
      {"EM_LINEINDEX", EM_LINEINDEX},
      {"EM_LINELENGTH", EM_LINELENGTH},
      {"EM_REPLACESEL", EM_REPLACESEL},
      {"EM_GETLINE", EM_GETLINE},
      {"EM_LIMITTEXT", EM_LIMITTEXT},
      {"EM_CANUNDO", EM_CANUNDO},
      {"EM_UNDO", EM_UNDO},
      {"EM_EMPTYUNDOBUFFER", EM_EMPTYUNDOBUFFER},
      {"EM_GETFIRSTVISIBLELINE", EM_GETFIRSTVISIBLELINE},
      {"EM_SETREADONLY", EM_SETREADONLY},
  };
  return names;
}

// Shift and ctrl are not listed because Key takes them as prefixes of a name.
const std::map<std::string, UINT>& KeyNames() {
  static const std::map<std::string, UINT> names = {
      {"right", VK_RIGHT}, {"left", VK_LEFT},  {"up", VK_UP},     {"down", VK_DOWN},     {"home", VK_HOME},
      {"end", VK_END},     {"pgup", VK_PRIOR}, {"pgdn", VK_NEXT}, {"delete", VK_DELETE}, {"insert", VK_INSERT},
  };
  return names;
}

// An unlisted code keeps its number, so a script can still expect it, as EN_ followed by the
// number.
std::string CommandName(UINT code) {
  switch (code) {
    case EN_SETFOCUS:
      return "EN_SETFOCUS";
    case EN_KILLFOCUS:
      return "EN_KILLFOCUS";
    case EN_CHANGE:
      return "EN_CHANGE";
    case EN_UPDATE:
      return "EN_UPDATE";
    case EN_ERRSPACE:
      return "EN_ERRSPACE";
    case EN_MAXTEXT:
      return "EN_MAXTEXT";
    default:
      return "EN_" + std::to_string(code);
  }
}

// --- the parent window that records notifications ----------------------------

std::vector<std::string>* g_notes = nullptr;
// Both pointers lead into the current Run, which sets them when it is built and clears them when
// it ends. While they are null, messages go to DefWindowProc.
std::vector<std::string>* g_queries = nullptr;
// Each Run starts with this off, so a keywords on step does not reach into the next case.
bool g_keywords = false;

// Procedure of the control's parent. The keyword query is tested first because it is itself a
// registered message: the lookup further down would note it among the notifications and answer 0,
// and no word would ever count as a keyword.
LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_queries != nullptr && message == RegisteredMessage(QVEM_SYNTAXCOLOR)) {
    // The keyword query while painting: the token, answered from the
    // program's keyword list when the script asked for it.
    const char* token = reinterpret_cast<const char*>(lParam);
    // wParam is the token's length, so the characters are read by count and need no NUL behind
    // them. They are copied, as the check comes long after this call.
    g_queries->emplace_back(token, static_cast<std::size_t>(wParam));
    return g_keywords && res::IsKeyword(token, static_cast<std::size_t>(wParam)) ? 1 : 0;
  }
  if (g_notes != nullptr) {
    if (message == WM_COMMAND) {
      // The 16-bit layout of WM_COMMAND: the notification code is in the high word of lParam, not
      // in wParam as in Win32.
      g_notes->push_back(CommandName(HIWORD(static_cast<std::uintptr_t>(lParam))));
      return 0;
    }
    int index = RegisteredIndexOf(message);
    if (index >= 0) {
      // Name and both parameters, parted by blanks: expect sent and notsent can match by name
      // alone, while expect notes compares the whole text.
      g_notes->push_back(std::string(kRegisteredNames[index]) + " " + std::to_string(wParam) + " " +
                         std::to_string(lParam));
      return 0;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// --- one run ---------------------------------------------------------------

class Run {
 public:
  explicit Run(const ScriptCase& script) : script_(script), hostScope_(host_), clockScope_(clock_) {
    g_notes = &notes_;
    g_queries = &queries_;
    g_keywords = false;
    // BeepCount goes on from case to case, so the count at the start is subtracted later. A forget
    // step does not move this mark.
    beepsAtStart_ = BeepCount();
  }
  // The order matters: the control goes before its parent, the fonts go once no window uses them,
  // and the pointers are cleared last, so that notifications sent while the windows are destroyed
  // still find live lists.
  ~Run() {
    if (control_ != 0) DestroyWindow(control_);
    if (parent_ != 0) DestroyWindow(parent_);
    for (HFONT f : fonts_) DeleteFont(f);
    g_notes = nullptr;
    g_queries = nullptr;
  }

  void Execute() {
    for (std::size_t i = 0; i < script_.steps.size(); ++i) {
      line_ = script_.firstLine + 1 + static_cast<int>(i);
      SCOPED_TRACE(script_.file + ":" + std::to_string(line_) + ": " + script_.steps[i]);
      std::vector<Token> t = Tokenize(script_.steps[i]);
      if (t.empty()) continue;
      Step(t);
      // A failed ASSERT returns only from Step or Expect, so the script has to be stopped here.
      // After a failed EXPECT it goes on.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

 private:
  // Looks the editor up anew at each call, and throws when there is no control, which ends the
  // case.
  const EditState& State() {
    Editor* e = EditorForWindow(control_);
    if (e == nullptr) throw std::runtime_error("no control: the script must start with open");
    return e->State();
  }

  std::string Line(int i) { return State().lines[i].text; }

  // A quoted token is stored in strings_ and its address passed on, so the memory outlives the
  // message. The control may also write into it, and expect lastparam reads it back afterwards.
  WPARAM Param(const Token& t) {
    if (!t.quoted) return static_cast<WPARAM>(Number(t.text));
    strings_.push_back(t.text);
    return reinterpret_cast<WPARAM>(strings_.back().data());
  }

  // Tries the table, then the registered QVE names, then a plain number. An unregistered name is
  // reported as a failure, yet the step goes on and sends message 0.
  UINT MessageNumber(const std::string& name) {
    auto it = StandardMessages().find(name);
    if (it != StandardMessages().end()) return it->second;
    if (name.rfind("QVE", 0) == 0) {
      UINT n = FindRegisteredMessage(name.c_str());
      if (n == 0) ADD_FAILURE() << "unregistered message " << name;
      return n;
    }
    return static_cast<UINT>(Number(name));
  }

  // Keeps the answer for expect result and expect global. Each later Send replaces it, including
  // those made by a key step or by expect text, so such a check belongs right after the step it is
  // about.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    result_ = SendMessage(control_, message, wParam, lParam);
    return result_;
  }

  // Strips the prefixes in any order, so shift+ctrl+end and ctrl+shift+end are the same. Only
  // key-down and key-up messages are sent; characters come from the type and char steps.
  void Key(const std::string& request) {
    std::string name = request;
    bool shift = false, control = false;
    for (;;) {
      if (name.rfind("shift+", 0) == 0) {
        shift = true;
        name = name.substr(6);
      } else if (name.rfind("ctrl+", 0) == 0) {
        control = true;
        name = name.substr(5);
      } else {
        break;
      }
    }
    auto it = KeyNames().find(name);
    if (it == KeyNames().end()) {
      ADD_FAILURE() << "unknown key " << name;
      return;
    }
    if (shift) Send(WM_KEYDOWN, VK_SHIFT, 0);
    if (control) Send(WM_KEYDOWN, VK_CONTROL, 0);
    Send(WM_KEYDOWN, it->second, 1);
    Send(WM_KEYUP, it->second, 1);
    // Modifiers are released in the reverse order of pressing. Without these messages they would
    // still count as held in the steps that follow.
    if (control) Send(WM_KEYUP, VK_CONTROL, 0);
    if (shift) Send(WM_KEYUP, VK_SHIFT, 0);
  }

  std::string WindowText(WPARAM expanded) {
    LRESULT n = Send(WM_GETTEXTLENGTH, expanded, 0);
    // WM_GETTEXT is sent with 0 in place of the buffer's size, so the control is not told how much
    // fits. The room comes from the length it has just reported, with 16 bytes to spare.
    std::string buffer(static_cast<std::size_t>(n) + 16, '\0');
    LRESULT copied = Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    // The reported length has to count the NUL, the copied length does not: for "abc" it is at
    // least 4 against 3.
    EXPECT_LT(copied, n) << "the length must leave room for a NUL";
    buffer.resize(static_cast<std::size_t>(copied));
    return buffer;
  }

  // Carries out one step by its first word. A missing argument read with at() throws and ends the
  // case instead of reading past the tokens.
  void Step(const std::vector<Token>& t) {
    const std::string& op = t[0].text;
    if (op == "open") {
      // The parent is made first, so that notifications sent while the control is being created
      // are recorded too.
      parent_ = CreateWindowHandle(&RecorderProc);
      WindowParams params;
      params.id = 7;
      control_ = CreateWindowByClass(kEditorClassName, parent_, params);
      ASSERT_NE(control_, 0) << "class QUILLET:ED is not registered";
      if (t.size() > 2)
        MoveWindow(control_, RECT{0, 0, static_cast<int>(Number(t[1].text)), static_cast<int>(Number(t[2].text))});
    } else if (op == "size") {
      MoveWindow(control_, RECT{0, 0, static_cast<int>(Number(t.at(1).text)), static_cast<int>(Number(t.at(2).text))});
    } else if (op == "editable" || op == "readonly") {
      Send(EM_SETREADONLY, op == "readonly" ? 1 : 0, 0);
    } else if (op == "font") {
      LOGFONT request;
      if (t.at(1).text == "fixed") {
        request.faceName = "Courier New";
        request.fixedPitch = true;
      } else {
        request.faceName = "MS Sans Serif";
      }
      HFONT font = CreateFontIndirect(request);
      // WM_SETFONT hands over a handle, not ownership, so the font is kept until the destructor
      // has destroyed the control.
      fonts_.push_back(font);
      Send(WM_SETFONT, font, 0);
    } else if (op == "settext") {
      if (t.size() > 3 && t[2].text == "block") {
        // The text in a memory block of N bytes, as a file read into one.
        std::size_t size = static_cast<std::size_t>(Number(t[3].text));
        // GHND gives zeroed memory: "abc" in a block of 5 bytes is followed by two NULs, but in a
        // block of 3 it has none, and only the block's size marks its end. The block is freed
        // straight after the message, so the control has to take its own copy.
        HGLOBAL block = GlobalAlloc(GHND, size);
        ASSERT_NE(block, 0);
        auto* p = static_cast<char*>(GlobalLock(block));
        std::memcpy(p, t[1].text.data(), std::min(size, t[1].text.size()));
        Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(p));
        GlobalUnlock(block);
        GlobalFree(block);
      } else {
        Send(WM_SETTEXT, 0, static_cast<LPARAM>(Param(t.at(1))));
      }
    } else if (op == "type") {
      // The cast keeps bytes above 0x7F positive: 0xE9 arrives as 0xE9 and not sign-extended.
      for (char c : t.at(1).text) Send(WM_CHAR, static_cast<unsigned char>(c), 1);
    } else if (op == "char") {
      Send(WM_CHAR, static_cast<WPARAM>(Number(t.at(1).text)), t.size() > 2 ? Number(t[2].text) : 1);
    } else if (op == "key") {
      for (std::size_t i = 1; i < t.size(); ++i) Key(t[i].text);
    } else if (op == "send") {
      UINT message = MessageNumber(t.at(1).text);
      WPARAM w = t.size() > 2 ? Param(t[2]) : 0;
      LPARAM l = t.size() > 3 ? static_cast<LPARAM>(Param(t[3])) : 0;
      Send(message, w, l);
    } else if (op == "clipboard") {
      // Any clipboard step other than the unquoted word fails makes the clipboard work again. A
      // word that is neither fails nor none does just that and leaves the contents as they are.
      host_.SetClipboardFails(t.at(1).text == "fails" && !t[1].quoted);
      if (t.at(1).quoted) {
        host_.PutClipboard(t[1].text);
      } else if (t[1].text == "none") {
        host_.PutClipboard(std::nullopt);
      }
    } else if (op == "clock") {
      if (t.at(1).text == "auto") {
        clock_.SetAutoAdvance(static_cast<std::uint32_t>(Number(t.at(2).text)));
      } else {
        clock_.Advance(static_cast<std::uint32_t>(Number(t[1].text)));
      }
    } else if (op == "forget") {
      // Starts the records afresh, so that later checks see only what follows. The last result,
      // the string parameters and the beep count are kept.
      notes_.clear();
      queries_.clear();
      host_.ClearRecords();
      host_.Screen().Clear();
      // Read after ClearRecords, so that the mark fits the list as that call leaves it.
      busyAtForget_ = BusyShows();
    } else if (op == "mouse") {
      Mouse(t);
    } else if (op == "pump") {
      while (DispatchOneMessage()) {
      }
    } else if (op == "focus") {
      SetFocus(control_);
    } else if (op == "paint") {
      // Cleared first, so expect painted sees the records of this one painting.
      host_.Screen().Clear();
      PaintWindow(control_, host_.Screen());
    } else if (op == "keywords") {
      g_keywords = t.at(1).text == "on";
    } else if (op == "vscroll" || op == "hscroll") {
      static const std::map<std::string, UINT> codes = {
          {"lineup", SB_LINEUP},       {"linedown", SB_LINEDOWN}, {"pageup", SB_PAGEUP}, {"pagedown", SB_PAGEDOWN},
          {"thumb", SB_THUMBPOSITION}, {"track", SB_THUMBTRACK},  {"left", SB_LINEUP},   {"right", SB_LINEDOWN},
      };
      const UINT code = codes.at(t.at(1).text);
      // Position and code share wParam as two 16-bit words, so a position is cut to 16 bits: -1
      // arrives as 65535.
      const auto pos = static_cast<std::uint16_t>(t.size() > 2 ? Number(t[2].text) : 0);
      Send(op == "vscroll" ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, pos), 0);
    } else if (op == "expect") {
      Expect(t);
    } else {
      ADD_FAILURE() << "unknown step " << op;
    }
  }

  // mouse down|move|up|dblclk X Y: the left button's messages (the button
  // is held for down and move).
  void Mouse(const std::vector<Token>& t) {
    static const std::map<std::string, UINT> messages = {
        {"down", WM_LBUTTONDOWN}, {"move", WM_MOUSEMOVE}, {"up", WM_LBUTTONUP}, {"dblclk", WM_LBUTTONDBLCLK}};
    const std::string& what = t.at(1).text;
    // Cut to 16 bits to share lParam with y: -5 becomes 0xFFFB, which is -5 again when read as a
    // signed word, so points left of or above the control can be given.
    const auto x = static_cast<std::uint16_t>(Number(t.at(2).text));
    const auto y = static_cast<std::uint16_t>(Number(t.at(3).text));
    const WPARAM keys = what == "down" || what == "move" ? MK_LBUTTON : 0;
    Send(messages.at(what), keys, static_cast<LPARAM>(MAKELONG(x, y)));
  }

  std::vector<std::string> Painted() { return host_.Screen().Lines(); }

  // The state is read before the kind of check is known, so even a check of the clipboard or the
  // beeps needs an open control.
  void Expect(const std::vector<Token>& t) {
    const std::string& what = t.at(1).text;
    const EditState& s = State();
    auto num = [&](std::size_t i) { return Number(t.at(i).text); };
    if (what == "result") {
      EXPECT_EQ(result_, num(2));
    } else if (what == "lines") {
      std::vector<std::string> want, got;
      for (std::size_t i = 2; i < t.size(); ++i) want.push_back(t[i].text);
      for (int i = 0; i < s.lineCount; ++i) got.push_back(Line(i));
      EXPECT_EQ(got, want);
    } else if (what == "line") {
      ASSERT_LT(num(2), s.lineCount);
      EXPECT_EQ(Line(static_cast<int>(num(2))), t.at(3).text);
    } else if (what == "cursor") {
      EXPECT_EQ(s.cursorLine, num(2)) << "cursor line";
      EXPECT_EQ(s.cursorColumn, num(3)) << "cursor column";
    } else if (what == "sel") {
      if (t.at(2).text == "none") {
        // Goes to SendMessage directly, so the check leaves result_ as it was.
        EXPECT_EQ(SendMessage(control_, EM_GETSEL, 0, 0), 0) << "a selection is shown";
      } else {
        Position a{s.selStartLine, s.selStartColumn}, b{s.selEndLine, s.selEndColumn};
        // A selection made backwards has its end before its start. The two are put in text order,
        // so that a start of 2,5 and an end of 1,3 are checked as 1 3 2 5.
        if (b.line < a.line || (b.line == a.line && b.column < a.column)) std::swap(a, b);
        EXPECT_TRUE(s.selectionOn != 0) << "no selection";
        EXPECT_EQ((std::vector<long>{a.line, a.column, b.line, b.column}),
                  (std::vector<long>{num(2), num(3), num(4), num(5)}));
      }
    } else if (what == "count") {
      EXPECT_EQ(s.charCount, num(2));
    } else if (what == "linecount") {
      EXPECT_EQ(s.lineCount, num(2));
    } else if (what == "top") {
      EXPECT_EQ(s.firstVisibleLine, num(2));
    } else if (what == "modified") {
      EXPECT_EQ(s.modified, num(2));
    } else if (what == "readonly") {
      EXPECT_EQ(s.readOnly, num(2));
    } else if (what == "lastparam") {
      ASSERT_FALSE(strings_.empty()) << "no string was passed";
      EXPECT_EQ(strings_.back(), t.at(2).text);
    } else if (what == "caret") {
      EXPECT_EQ((std::vector<long>{s.caretX, s.caretY}), (std::vector<long>{num(2), num(3)}));
    } else if (what == "textcolour") {
      EXPECT_EQ(s.textColour, static_cast<std::uint32_t>(num(2)));
      EXPECT_EQ(s.textColourSet, 1);
    } else if (what == "insert") {
      EXPECT_EQ(s.insertMode, num(2));
    } else if (what == "text" || what == "fulltext") {
      EXPECT_EQ(WindowText(what == "fulltext" ? 1 : 0), t.at(2).text);
    } else if (what == "clipboard") {
      auto clip = host_.GetClipboardText();
      if (t.at(2).quoted) {
        EXPECT_EQ(clip.value_or("<none>"), t[2].text);
      } else {
        EXPECT_FALSE(clip.has_value()) << *clip;
      }
    } else if (what == "sent") {
      for (std::size_t i = 2; i < t.size(); ++i) {
        const std::string& want = t[i].text;
        // Matches a whole note, or its name followed by a blank, so a name is found whatever its
        // parameters but not as the beginning of a longer name. Order and number of notes do not
        // matter here; expect notes checks those.
        bool found = std::any_of(notes_.begin(), notes_.end(),
                                 [&](const std::string& n) { return n == want || n.rfind(want + " ", 0) == 0; });
        EXPECT_TRUE(found) << want << " not among: " << ::testing::PrintToString(notes_);
      }
    } else if (what == "notsent") {
      const std::string& name = t.at(2).text;
      for (const std::string& n : notes_) EXPECT_FALSE(n == name || n.rfind(name + " ", 0) == 0) << n;
    } else if (what == "notes") {
      std::vector<std::string> want;
      for (std::size_t i = 2; i < t.size(); ++i) want.push_back(t[i].text);
      EXPECT_EQ(notes_, want);
    } else if (what == "painted" || what == "notpainted") {
      // Each item starts a drawing record since the last forget or paint.
      const std::vector<std::string> lines = Painted();
      for (std::size_t i = 2; i < t.size(); ++i) {
        // A record matches by its beginning, so a script may leave out the end. With notpainted
        // every listed item has to be missing.
        const bool found =
            std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(t[i].text, 0) == 0; });
        EXPECT_EQ(found, what == "painted") << t[i].text << " among: " << ::testing::PrintToString(lines);
      }
    } else if (what == "invalidated") {
      // Every area of the control invalidated since the last forget, in order.
      std::vector<std::string> got, want;
      for (const auto& inv : host_.Invalidations()) {
        // Areas of the parent are recorded by the same host and are not meant here.
        if (inv.hwnd != control_) continue;
        got.push_back(std::to_string(inv.rect.left) + "," + std::to_string(inv.rect.top) + "," +
                      std::to_string(inv.rect.right) + "," + std::to_string(inv.rect.bottom));
      }
      for (std::size_t i = 2; i < t.size(); ++i) want.push_back(t[i].text);
      EXPECT_EQ(got, want);
    } else if (what == "scrolled") {
      std::vector<std::string> got, want;
      for (const auto& sc : host_.Scrolls()) got.push_back(std::to_string(sc.dx) + "," + std::to_string(sc.dy));
      for (std::size_t i = 2; i < t.size(); ++i) want.push_back(t[i].text);
      EXPECT_EQ(got, want);
    } else if (what == "queries") {
      std::vector<std::string> want;
      for (std::size_t i = 2; i < t.size(); ++i) want.push_back(t[i].text);
      EXPECT_EQ(queries_, want);
    } else if (what == "vbar" || what == "hbar") {
      // expect vbar MIN MAX POS [shown|hidden [enabled|disabled]]
      const ScrollBarState bar = GetScrollBar(control_, what == "vbar" ? SB_VERT : SB_HORZ);
      std::vector<std::string> got = {std::to_string(bar.min), std::to_string(bar.max), std::to_string(bar.pos),
                                      bar.shown ? "shown" : "hidden", bar.enabled ? "enabled" : "disabled"};
      std::vector<std::string> want;
      for (std::size_t i = 2; i < t.size(); ++i) want.push_back(t[i].text);
      // Compares only as many fields as the script gives: with 0 10 3, whether the bar is shown or
      // enabled is not looked at.
      got.resize(want.size());
      EXPECT_EQ(got, want);
    } else if (what == "hscroll") {
      EXPECT_EQ((std::vector<long>{s.horizontalScroll, s.horizontalScrollMin}), (std::vector<long>{num(2), num(3)}))
          << "horizontal offset (pixels) and minimum (characters)";
    } else if (what == "caretwidth") {
      EXPECT_EQ(GetCaretState().owner == control_ ? GetCaretState().width : -1, num(2)) << "-1: no caret";
    } else if (what == "caretshown") {
      EXPECT_EQ(GetCaretState().owner == control_ && GetCaretState().Visible(), num(2) != 0);
    } else if (what == "captured") {
      EXPECT_EQ(GetCapture() == control_, num(2) != 0);
    } else if (what == "title") {
      EXPECT_EQ(std::string(s.title), t.at(2).text);
    } else if (what == "busy") {
      EXPECT_EQ(BusyShows() - busyAtForget_, static_cast<std::size_t>(num(2)));
    } else if (what == "beeps") {
      EXPECT_EQ(BeepCount() - beepsAtStart_, static_cast<unsigned>(num(2)));
    } else if (what == "global") {
      // Takes the last message's answer as a memory block and frees it at the end, so each block
      // can be checked once.
      auto block = static_cast<HGLOBAL>(result_);
      ASSERT_NE(block, 0) << "no memory block";
      const char* p = static_cast<const char*>(GlobalLock(block));
      EXPECT_EQ(std::string(p), t.at(2).text);
      // The block has to be just the text and its NUL: 4 bytes for "abc".
      EXPECT_EQ(GlobalSize(block), t[2].text.size() + 1);
      GlobalUnlock(block);
      GlobalFree(block);
    } else {
      ADD_FAILURE() << "unknown check " << what;
    }
  }

  // How often the wait cursor has been shown.
  std::size_t BusyShows() const {
    const std::vector<bool>& changes = host_.BusyChanges();
    return static_cast<std::size_t>(std::count(changes.begin(), changes.end(), true));
  }

  const ScriptCase& script_;
  // Members are built in this order and destroyed in reverse, so the host and the clock have to
  // stand before the scopes that refer to them.
  ScriptedEventHost host_;
  ScopedEventHost hostScope_;
  FakeClock clock_;
  ScopedClock clockScope_;
  std::vector<std::string> notes_;
  std::vector<std::string> queries_;
  // A vector would move its strings when it grows, and a short string keeps its characters inside
  // itself, so addresses already passed to the control would go stale. push_back on a deque leaves
  // the elements in place.
  std::deque<std::string> strings_;  // stable addresses for string parameters
  std::vector<HFONT> fonts_;
  HWND parent_ = 0;
  HWND control_ = 0;
  LRESULT result_ = 0;
  unsigned beepsAtStart_ = 0;
  std::size_t busyAtForget_ = 0;
  int line_ = 0;
};

}  // namespace

std::vector<ScriptCase> LoadScripts(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  // A directory is listed in no fixed order; sorting gives the cases the same order in every run.
  std::sort(files.begin(), files.end());
  std::vector<ScriptCase> cases;
  for (const auto& path : files) {
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::size_t begin = line.find_first_not_of(" \t");
      if (begin == std::string::npos || line[begin] == '#') {
        // The empty step keeps the line numbers right in Run::Execute. The file name is compared
        // so that comments above the first case of a file are not added to the last case of the
        // file before.
        if (!cases.empty() && cases.back().file == path.filename().string()) cases.back().steps.push_back("");
        continue;
      }
      line = line.substr(begin);
      if (line.rfind("case ", 0) == 0) {
        // The name is what follows the five characters of "case ", and `number` is the line that
        // the steps are counted from.
        cases.push_back({path.filename().string(), line.substr(5), number, {}});
      } else if (!cases.empty()) {
        cases.back().steps.push_back(line);
      }
    }
  }
  return cases;
}

// The Run refers to the script without copying it, and its destructor cleans up even when a step
// throws.
void RunScript(const ScriptCase& script) {
  Run run(script);
  run.Execute();
}

}  // namespace vd::quillet::test
