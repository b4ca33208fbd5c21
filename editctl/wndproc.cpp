// The window procedure of "QUILLET:ED" (MEMOWNDPROC) and the library start:
// the window class and the 53 registered message names.
#include "editctl/wndproc.h"

#include <algorithm>
#include <cstring>

#include "editctl/brackets.h"
#include "editctl/content.h"
#include "editctl/editor.h"
#include "editctl/font.h"
#include "editctl/keys.h"
#include "editctl/messages.h"
#include "editctl/view.h"
#include "platform/eventhost.h"
#include "platform/globalmem.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

constexpr std::uint32_t kEndOfText = 0xFFFFFFFFu;

Editor* EditorOf(HWND hwnd) { return static_cast<Editor*>(GetWindowUserData(hwnd)); }

// Offsets up to 32767 pass unchanged, while a word with its top bit set, such as 0xFFFF from a -1,
// becomes kEndOfText.
std::uint32_t SelectionOffset(std::uint16_t value) { return (value & 0x8000u) != 0 ? kEndOfText : value; }

// Builds the editor and gives it a font, metrics and tab stops before its first WM_SIZE. Without a
// CREATESTRUCT, the parent and id come from the window itself.
LRESULT OnCreate(HWND hwnd, LPARAM lParam) {
  const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
  HWND parent = cs != nullptr ? cs->hwndParent : GetParent(hwnd);
  auto* editor = new (std::nothrow) Editor(hwnd, parent, cs != nullptr ? cs->id : GetDlgCtrlID(hwnd));
  if (editor == nullptr) {
    if (parent != 0) SendMessage(parent, WM_COMMAND, GetDlgCtrlID(hwnd), MAKELONG(hwnd, EN_ERRSPACE));
    return -1;
  }
  // Must come before the WM_SIZE below: EditorWindowProc finds the editor through this pointer and
  // hands the message to DefWindowProc while it is null.
  SetWindowUserData(hwnd, editor);
  EditState& s = editor->State();
  s.font = CreateDefaultFont();
  // WM_NCDESTROY deletes the font only when this mark is set.
  s.fontOwned = s.font != 0 ? 1 : 0;
  editor->SetFontMetrics(MeasureFont(s.font), false);
  editor->SetDefaultTabStops();
  // The control learns its size at creation, as a window does on Windows.
  if (cs != nullptr && cs->rect.right > cs->rect.left && cs->rect.bottom > cs->rect.top) {
    SendMessage(hwnd, WM_SIZE, 0,
                MAKELONG(static_cast<std::uint16_t>(cs->rect.right - cs->rect.left),
                         static_cast<std::uint16_t>(cs->rect.bottom - cs->rect.top)));
  }
  return 0;
}

// A key that cannot be applied: the wait cursor briefly, then a beep.
void Refuse(Editor& e) {
  BeginBusyCursor();
  EndBusyCursor();
  e.Beep();
}

// Applies a typed character according to its code. Backspace and Tab are refused while Shift or
// Ctrl is held, as are codes below 32 other than Enter. A read-only control, or one whose
// memoryReady is 0, ignores the key without a beep.
void OnChar(Editor& e, WPARAM wParam, LPARAM lParam) {
  EditState& s = e.State();
  if (s.readOnly != 0 || s.memoryReady == 0) return;
  unsigned char c = static_cast<unsigned char>(wParam);
  // The low word holds the repeat count; a 0 there still types the character once.
  int repeat = std::max<int>(LOWORD(static_cast<std::uintptr_t>(lParam)), 1);
  bool modified = KeyHeld(VK_SHIFT) || KeyHeld(VK_CONTROL);
  if (c == '\b') {
    if (modified) {
      Refuse(e);
    } else if (e.HasSelection()) {
      e.DeleteSelection();
    } else {
      e.DeleteAtCursor(false);
    }
  } else if (c == '\t') {
    if (modified) {
      Refuse(e);
    } else {
      e.Tab();
    }
  } else if (c == '\r') {
    e.Enter();
  } else if (c < 32) {
    Refuse(e);
  } else {
    e.TypeCharacter(c, repeat);
  }
  // Scrolling can move the text under the caret, so the caret is placed again once the view has
  // settled.
  e.PlaceCaret();
  ScrollCaretIntoView(e);
  e.PlaceCaret();
  RefreshView(e);
}

// Deletes the selection, inserts the text at the cursor and re-wraps with painting off, then
// places the caret and sends the notices. Null text counts as empty, which leaves a plain
// deletion.
void OnReplaceSelection(Editor& e, const char* text) {
  EditState& s = e.State();
  e.ClearUndo();
  if (s.readOnly != 0) return;
  // Kept and put back below instead of being set to 1, so that a control whose redraw was turned
  // off by WM_SETREDRAW stays that way.
  std::int16_t live = s.paintingLive;
  s.paintingLive = 0;
  std::int32_t before = s.charCount;
  bool replacing = e.DeleteSelection();
  // Read after the deletion, so that the undo record and the re-wrap mark count from the new
  // text's beginning.
  std::int32_t start = e.CursorOffset();
  std::int32_t inserted = 0;
  e.InsertAtCursor(text != nullptr ? text : "", &inserted);
  // Undo of a replacement takes the inserted text out again and brings the
  // selection back (the deleted selection alone would come back beside the
  // new text). Text inserted where nothing was selected leaves no record.
  if (replacing && inserted > 0) {
    s.undoKind = UNDO_REPLACE;
    s.undoPosition = start;
    s.undoTyped = static_cast<std::uint32_t>(inserted);
  }
  if (s.charCount != before) s.modified = 1;
  // The re-wrap runs from the top and stops after the paragraph that holds
  // the end of the inserted text.
  s.lines[e.PositionOf(start + inserted, false).line].flags |= LINE_REWRAP;
  e.EdReformat(0, true, false);
  s.paintingLive = live;
  e.PlaceCaret();
  e.NotifyChange();
  e.NotifyCharCount();
}

// Copies a line into the caller's buffer, whose first two bytes hold its capacity on entry. No NUL
// is added, so the caller goes by the returned count: for a line of 12 characters, a capacity of
// 80 gives 12 and a capacity of 8 gives 8.
LRESULT OnGetLine(Editor& e, WPARAM line, LPARAM lParam) {
  const EditState& s = e.State();
  if (line >= static_cast<WPARAM>(s.lineCount) || lParam == 0) return 0;
  auto* buffer = reinterpret_cast<char*>(lParam);
  std::uint16_t size;
  // The capacity must be read before the text overwrites these same bytes.
  std::memcpy(&size, buffer, sizeof size);
  std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(e.Length(static_cast<int>(line))));
  std::memcpy(buffer, e.Text(static_cast<int>(line)), n);
  return static_cast<LRESULT>(n);
}

// Returns the selected text in a new global block, or 0 without memory. Nothing here frees the
// block, so it passes to the sender of QVEM_GETSELTEXT.
HGLOBAL SelectionBlock(const Editor& e) {
  std::string text = e.SelectionText();
  // GHND clears the block, so the extra byte is already the closing NUL: 5 characters take 6
  // bytes.
  HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
  if (block == 0) return 0;
  auto* p = static_cast<char*>(GlobalLock(block));
  std::memcpy(p, text.data(), text.size());
  GlobalUnlock(block);
  return block;
}

// Carries out the messages known by registered name. The switch runs on the index from
// RegisteredIndexOf; message itself is kept for DefWindowProc when no case matches.
LRESULT OnRegistered(Editor& e, HWND hwnd, int index, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState& s = e.State();
  const bool editable = s.readOnly == 0;
  switch (index) {
    case QVEM_GETVERSION:
      return 0;
    case QVEM_SETCONTENT: {
      const bool wasReadOnly = s.readOnly != 0;
      const bool ok = SetContent(e, reinterpret_cast<const ContentPair*>(lParam));
      if (!wasReadOnly && s.readOnly != 0) OnSetReadOnly(e, true);  // a binary text
      return ok ? 1 : 0;
    }
    case QVEM_GETCONTENT:
      GetContent(e, reinterpret_cast<const ContentPair*>(lParam));
      return 1;
    case QVEM_GETLENGTH:
      return ContentLength(e);
    case QVEM_DOBRACKETS:
      if (wParam == 1) return OnBracket(e) ? 1 : 0;
      if (wParam == 2) return JumpToBracket(e) ? 1 : 0;
      return 0;
    case QVEM_DISPLAY3DBORDER:
      if (wParam != 0) {
        s.border3d = 1;
        Draw3DFrame(e);
      } else {
        Erase3DFrame(e);
        s.border3d = 0;
      }
      return 1;
    case QVEM_CANPASTE:
      return editable && GetClipboardText().has_value() ? 1 : 0;
    case QVEM_CANCOPY:
      return e.HasSelection() && e.SelectionText().size() < 65536 ? 1 : 0;
    case QVEM_CANSWAP:
      return e.HasSelection() && e.SelectionText().size() < 65536 && GetClipboardText().has_value() ? 1 : 0;
    case QVEM_SWAP:
      return editable && e.Swap() ? 1 : 0;
    case QVEM_SETTABSTOPS: {
      BeginBusyCursor();
      e.TextStart();
      std::fill(std::begin(s.tabStops), std::end(s.tabStops), std::int16_t{0});
      const auto* stops = reinterpret_cast<const std::int16_t*>(lParam);
      // At most kTabStopCount stops are taken; a null pointer takes none, and a tab then advances
      // one space width.
      int count = stops == nullptr ? 0 : static_cast<int>(std::min<WPARAM>(wParam, kTabStopCount));
      std::copy(stops, stops + count, s.tabStops);
      // TabAdvance returns the first stop beyond x, so the order matters: stops 96, 32 are stored
      // as 32, 96, and a tab at x = 10 goes to 32 instead of 96.
      std::sort(s.tabStops, s.tabStops + count);
      e.EdReformat(0, true, false);
      EndBusyCursor();
      e.NotifyChange();
      s.modified = 1;
      return 1;
    }
    case QVEM_SETPAGEFORMAT:
      s.lineLengthLimit = static_cast<std::int16_t>(std::clamp<WPARAM>(wParam, 1, 1024));
      // The limit counts columns and the wrap works in pixels, so 80 columns of 8 pixels give 640.
      s.wrapWidth = static_cast<std::int16_t>(s.lineLengthLimit * s.charWidth);
      s.pageFormatSet = 1;
      e.TextStart();
      SetupHorizontalBar(e);
      e.EdReformat(0, true, false);
      e.Repaint();
      return 1;
    case QVEM_INSERTTAB:
      if (editable) e.Tab();
      e.PlaceCaret();
      e.NotifyCharCount();
      return 1;
    case QVEM_TABSTOSPACES:
      s.tabsToSpaces = wParam != 0 ? 1 : 0;
      return 1;
    case QVEM_CHARCOUNT:
      s.notifyCharCount = wParam != 0 ? 1 : 0;
      e.NotifyCharCount();
      return 1;
    case QVEM_COLROWPOS:
      s.notifyColRow = wParam != 0 ? 1 : 0;
      e.PlaceCaret();
      return 1;
    case QVEM_INSERTKEY:
      s.notifyInsertKey = wParam != 0 ? 1 : 0;
      // Switching the notice on reports the present insert mode at once, without waiting for a
      // change.
      if (s.notifyInsertKey != 0) e.SendRegistered(QVEN_INSERTKEY, s.insertMode, 0);
      return 1;
    case QVEM_SYNTAXCOLOR:
      s.syntaxColouring = wParam != 0 ? 1 : 0;
      s.syntaxColour = static_cast<std::uint32_t>(lParam);
      e.Repaint();
      return 1;
    case QVEM_COMMENTCLR:
      s.commentColouring = wParam != 0 ? 1 : 0;
      if (wParam != 0) s.commentColour = static_cast<std::uint32_t>(lParam);
      e.Repaint();
      return 1;
    case QVEM_SHOWCRTAB:
      s.showCrTab = wParam != 0 ? 1 : 0;
      e.Repaint();
      return 1;
    case QVEM_FINDTEXT:
      return e.Find(reinterpret_cast<const char*>(lParam), (wParam & 1) != 0);
    case QVEM_DOMACRO:
      return e.RunMacro(reinterpret_cast<const char*>(lParam)) ? 1 : 0;
    case QVEM_GETSELTEXT:
      return editable && e.HasSelection() ? SelectionBlock(e) : 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

// Finds the editor behind the window and passes the message to it. WM_CREATE is handled first
// because no editor exists yet; other messages that find no editor take the default path.
LRESULT EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(hwnd, lParam);
  Editor* editor = EditorOf(hwnd);
  if (editor == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  Editor& e = *editor;
  EditState& s = e.State();
  const bool editable = s.readOnly == 0;
  // Compared after a key message, so that the character-count notice goes out just when the key
  // changed the count.
  const std::int32_t countBefore = s.charCount;
  switch (message) {
    case WM_NCDESTROY:
      // The state belongs to the editor, so the font is released before the delete. The window's
      // pointer is cleared first too, so that a later message finds no editor instead of a deleted
      // one.
      if (s.fontOwned != 0) DeleteFont(s.font);
      SetWindowUserData(hwnd, nullptr);
      delete editor;
      return 0;
    case WM_SIZE:
      OnSize(e, lParam);
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(e);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(e);
      return 0;
    case WM_DESTROY:
      if (s.border3d != 0) Erase3DFrame(e);
      return 0;
    case WM_PAINT:
      OnPaint(e);
      return 0;
    case WM_NCPAINT: {
      // The default painting goes first, since it could otherwise cover the frame.
      const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      if (s.border3d != 0) Draw3DFrame(e);
      return result;
    }
    case WM_SYSCOLORCHANGE:
      if (s.border3d != 0) Draw3DFrame(e);
      e.Repaint();
      return 0;
    case WM_SETREDRAW:
      s.paintingLive = wParam != 0 ? 1 : 0;
      return 0;
    case WM_COMPACTING:
      return 0;  // the heap gives memory back by itself
    case WM_TIMER:
      if (wParam == kMouseTimerId) OnMouseTimer(e);
      return 0;
    case WM_HSCROLL:
      OnHScroll(e, wParam);
      return 0;
    case WM_VSCROLL:
      OnVScroll(e, wParam);
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(e, lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(e, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(e);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(e);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // Each load puts the limit back to kSetTextLimit, so a limit from EM_LIMITTEXT has to be
      // sent again afterwards.
      s.textLimit = kSetTextLimit;
      // The load sees the size of the block the text came in (a file read
      // into memory), so a text that stops at a NUL well before the block's
      // end is known as binary; a string outside any block is its own size.
      std::int32_t size = 0;
      if (HGLOBAL block = GlobalHandle(text); block != 0) {
        size = static_cast<std::int32_t>(std::min<std::size_t>(GlobalSize(block), 0x7FFFFFFF));
      } else if (text != nullptr) {
        size = static_cast<std::int32_t>(std::strlen(text));
      }
      const bool wasReadOnly = s.readOnly != 0;
      bool ok = e.LoadText(text, size);
      if (!wasReadOnly && s.readOnly != 0) OnSetReadOnly(e, true);
      return ok ? 0 : -2;
    }
    case WM_GETTEXT: {
      // A wParam of 0 asks for the whole text. With a null lParam the answer is just the size;
      // otherwise the buffer must have room for that many bytes.
      if (wParam != 0) return DefWindowProc(hwnd, message, wParam, lParam);
      std::string text = e.GetText();
      if (lParam != 0) std::memcpy(reinterpret_cast<char*>(lParam), text.data(), text.size());
      return static_cast<LRESULT>(text.size());
    }
    case WM_GETTEXTLENGTH: {
      // With wParam set, each line with a hard end counts one more: a charCount of 20 with 3 such
      // lines gives 24, against 21 without. The choice stays in expandLineEnds after the call.
      s.expandLineEnds = wParam != 0 ? 1 : 0;
      LRESULT n = s.charCount + 1;
      if (wParam != 0) {
        for (int i = 0; i < s.lineCount; ++i) n += e.EndsHard(i) ? 1 : 0;
      }
      return n;
    }
    case WM_SETFONT:
      OnSetFont(e, static_cast<UINT>(wParam));
      return 0;
    case WM_GETDLGCODE:
      return editable ? 5 : 1;
    case WM_KEYDOWN:
    case WM_KEYUP:
      HandleKey(e, message, static_cast<UINT>(wParam));
      if (s.charCount != countBefore) e.NotifyCharCount();
      return 0;
    case WM_CHAR:
      OnChar(e, wParam, lParam);
      if (s.charCount != countBefore) e.NotifyCharCount();
      return 0;
    case WM_CUT:
      e.PlaceCaret();
      if (!e.HasSelection() || !editable) return 1;
      return e.Cut() ? 1 : 0;
    case WM_COPY:
      e.ClearUndo();
      if (!e.HasSelection() || !editable) return 1;
      return e.Copy() ? 1 : 0;
    case WM_PASTE:
      if (editable) e.Paste();
      return 1;
    case WM_CLEAR:
      if (editable && e.HasSelection()) e.DeleteSelection();
      e.PlaceCaret();
      return 1;
    case WM_UNDO:
    case EM_UNDO:
      return e.Undo() ? 1 : 0;
    // The high word holds the last selected character, not the one after it: a start offset of 5
    // and an end offset of 9 give 5 and 8.
    case EM_GETSEL: {
      if (!editable || !e.HasSelection()) return 0;
      Position start, end;
      e.OrderedSelection(start, end);
      return static_cast<LRESULT>(
          MAKELONG(static_cast<std::uint16_t>(e.OffsetOf(start)), static_cast<std::uint16_t>(e.OffsetOf(end) - 1)));
    }
    case EM_SETSEL: {
      e.ClearUndo();
      auto value = static_cast<std::uintptr_t>(lParam);
      if (editable) e.SelectByOffsets(SelectionOffset(LOWORD(value)), SelectionOffset(HIWORD(value)), wParam != 0);
      e.PlaceCaret();
      RefreshView(e);  // the band as the selection changed
      return 1;
    }
    case EM_GETMODIFY:
      return s.modified;
    case EM_SETMODIFY:
      s.modified = wParam != 0 ? 1 : 0;
      return 1;
    case EM_GETLINECOUNT:
      return s.lineCount;
    case EM_LINEINDEX:
      return e.CursorOffset();
    case EM_LINELENGTH:
      // wParam is a line number here; a line past the last has length 0.
      return wParam < static_cast<WPARAM>(s.lineCount) ? e.Length(static_cast<int>(wParam)) : 0;
    case EM_REPLACESEL:
      OnReplaceSelection(e, reinterpret_cast<const char*>(lParam));
      return 0;
    case EM_GETLINE:
      return OnGetLine(e, wParam, lParam);
    case EM_LIMITTEXT:
      // A wParam of 0xFFFF says that the limit is in lParam, so it can exceed 16 bits: 0xFFFF with
      // 100000 in lParam sets 100000, while 500 sets 500.
      s.textLimit = wParam == 0xFFFF ? static_cast<std::int32_t>(lParam) : static_cast<std::int32_t>(wParam);
      return 0;
    case EM_CANUNDO:
      return e.CanUndo() ? 1 : 0;
    case EM_EMPTYUNDOBUFFER:
      e.ClearUndo();
      return 0;
    case EM_GETFIRSTVISIBLELINE:
      return s.firstVisibleLine;
    case EM_SETREADONLY:
      OnSetReadOnly(e, wParam != 0);
      return 0;
    case QVEM_SETWORDWRAP:
      e.ClearUndo();
      s.wordWrap = wParam != 0 ? 1 : 0;
      BeginBusyCursor();
      e.EdReformat(0, true, false);
      s.paintingLive = 0;
      e.TextStart();
      s.paintingLive = 1;
      EndBusyCursor();
      e.Repaint();
      return 1;
    case QVEM_GETWORDWRAP:
      return s.wordWrap;
    default:
      break;
  }
  // Registered message numbers are assigned at run time and cannot be case labels, so they become
  // fixed indexes here; a negative index means an unknown message.
  int index = RegisteredIndexOf(message);
  if (index >= 0) return OnRegistered(e, hwnd, index, message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

Editor* EditorForWindow(HWND hwnd) { return EditorOf(hwnd); }

namespace {

// Registers the class and the message names when the library is loaded.
struct LibraryStart {
  LibraryStart() {
    RegisterEditorMessages();
    RegisterClass(kEditorClassName, &MEMOWNDPROC);
  }
  ~LibraryStart() { UnregisterClass(kEditorClassName); }
};
// The constructor runs as a static initializer and the destructor at unload or exit, which ties
// the registration to the library's lifetime.
const LibraryStart g_libraryStart;

}  // namespace

}  // namespace vd::quillet

extern "C" vd::LRESULT MEMOWNDPROC(vd::HWND hwnd, vd::UINT message, vd::WPARAM wParam, vd::LPARAM lParam) {
  return vd::quillet::EditorWindowProc(hwnd, message, wParam, lParam);
}
