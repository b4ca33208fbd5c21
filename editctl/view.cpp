// Size and font changes, the read-only switch, focus and the caret.
#include <algorithm>

#include "editctl/editor.h"
#include "editctl/font.h"
#include "editctl/view.h"
#include "platform/caret.h"
#include "platform/eventhost.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

int CaretWidth(const EditState& s) { return s.insertMode != 0 ? 2 : s.charWidth; }

// Without the window test, a control that has no window yet would match when nothing has the
// focus.
bool HasFocus(const EditState& s) { return s.window != 0 && GetFocus() == s.window; }

// The new caret starts out hidden, so UpdateCaret has to follow to place and show it.
void MakeCaret(Editor& e) {
  EditState& s = e.State();
  CreateCaret(s.window, CaretWidth(s), s.lineHeight);
  s.caretExists = 1;
  s.caretShown = 0;
}

}  // namespace

void OnSize(Editor& e, LPARAM lParam) {
  EditState& s = e.State();
  if (s.border3d != 0) Erase3DFrame(e);
  e.ClearUndo();
  // The mask keeps both sizes within the positive range of the 16-bit fields.
  const int width = LOWORD(static_cast<std::uintptr_t>(lParam)) & 0x7FFF;
  const int height = HIWORD(static_cast<std::uintptr_t>(lParam)) & 0x7FFF;
  // The first sizes arrive before the text memory exists: the metrics are stored, then MemInit
  // runs, and there is nothing to re-wrap yet.
  if (s.memoryReady == 0) {
    s.clientWidth = static_cast<std::int16_t>(width);
    s.clientHeight = static_cast<std::int16_t>(height);
    s.visibleLines = static_cast<std::int16_t>(height / s.lineHeight);
    s.visibleColumns = static_cast<std::int16_t>(width / s.charWidth);
    s.maximumColumn = static_cast<std::int16_t>(s.visibleColumns - 1);
    s.wrapWidth = static_cast<std::int16_t>(std::max(5 * s.charWidth, width));
    if (!e.MemInit()) e.SendCommand(EN_ERRSPACE);
    return;
  }
  if (s.pageFormatSet == 0) s.maximumColumn = static_cast<std::int16_t>(s.visibleColumns - 1);
  if (width == s.clientWidth && height == s.clientHeight) return;
  if (width != s.clientWidth) {
    s.clientWidth = static_cast<std::int16_t>(width);
    s.visibleColumns = s.maximumColumn = static_cast<std::int16_t>(width / s.charWidth);
    // With a page format the wrap width does not depend on the window. Otherwise it follows the
    // window but holds at least three characters: 8-pixel characters in a 10-pixel window wrap at
    // 24.
    s.wrapWidth = static_cast<std::int16_t>(s.pageFormatSet != 0 ? s.lineLengthLimit * s.charWidth
                                                                 : std::max(3 * s.charWidth, width));
  }
  if (height != s.clientHeight) {
    s.clientHeight = static_cast<std::int16_t>(height);
    s.visibleLines = static_cast<std::int16_t>(height / s.lineHeight);
  }
  // A window shrunk to nothing keeps its old line breaks. A read-only text is wrapped just past
  // the window, and rewrapPending marks the rest as still to do.
  if (width > 0 && height > 0) e.EdReformat(0, true, s.readOnly != 0);
  SetupHorizontalBar(e);
  // No cursor line equals -1, so the recorded thumb position counts as out of date.
  s.syncedLine = -1;
  e.SetCursor({s.firstVisibleLine, 0});
  UpdateCaret(e);
  e.Repaint();
}

void OnSetFont(Editor& e, UINT requested) {
  EditState& s = e.State();
  auto font = static_cast<HFONT>(requested);
  if (font == 0) return;
  if (!IsFont(font)) {
    // fontOwned is set while the control uses the default font it created itself; a font handed in
    // by the host is not deleted here.
    if (s.fontOwned != 0) return;  // already the default font
    font = CreateDefaultFont();
    s.fontOwned = 1;
  } else if (s.fontOwned != 0 && s.font != font) {
    // Must happen before s.font is overwritten, or the handle of the control's own font would be
    // lost.
    DeleteFont(s.font);
    s.fontOwned = 0;
  }
  s.font = font;
  e.SetFontMetrics(s.printDevice != nullptr ? MeasureFontOn(*s.printDevice, font) : MeasureFont(font), true);
  // The caret's size comes from the character width and line height, so it is made again after the
  // new metrics are set.
  if (s.caretExists != 0) MakeCaret(e);
  e.TextStart();
  e.EdReformat(0, true, false);
  UpdateCaret(e);
  e.Repaint();
  e.ClearUndo();
}

void OnSetReadOnly(Editor& e, bool readOnly) {
  EditState& s = e.State();
  s.readOnly = readOnly ? 1 : 0;
  e.Repaint();
  if (readOnly) {
    // This is the mouse pointer; the text cursor is moved by Editor::SetCursor.
    SetCursor(IDC_ARROW);
    if (s.caretExists != 0) {
      DestroyCaret();
      s.caretExists = s.caretShown = 0;
    }
  } else {
    // Set before MakeCaret, which takes the caret's width from it: 2 pixels here, a whole
    // character in overwrite mode.
    s.insertMode = 1;
    SetCursor(IDC_IBEAM);
    if (HasFocus(s) && s.caretExists == 0) {
      MakeCaret(e);
      UpdateCaret(e);
    }
    // Finishes a re-wrap that stopped at the window's end while the text was read-only.
    if (s.rewrapPending != 0) e.EdReformat(0, true, false);
  }
  e.ClearUndo();
}

void OnSetFocus(Editor& e) {
  EditState& s = e.State();
  if (s.readOnly == 0) {
    e.ClearUndo();
    if (s.caretExists == 0) MakeCaret(e);
    UpdateCaret(e);
  }
  SyncVerticalBar(e);
  e.SendCommand(EN_SETFOCUS);
}

void OnKillFocus(Editor& e) {
  EditState& s = e.State();
  if (s.caretExists != 0) {
    DestroyCaret();
    // Clearing both flags lets the next OnSetFocus make a new caret.
    s.caretExists = s.caretShown = 0;
  }
  e.SendCommand(EN_KILLFOCUS);
}

void RecreateCaret(Editor& e) {
  if (e.State().caretExists == 0) return;
  MakeCaret(e);
  UpdateCaret(e);
}

void UpdateCaret(Editor& e) {
  EditState& s = e.State();
  // The caret is shared between windows, so it is left alone while another one owns it.
  if (s.caretExists == 0 || GetCaretState().owner != s.window) return;
  SetCaretPos(s.caretX, s.caretY);
  const bool show = !e.HasSelection() && s.mouseSelecting == 0;
  // Hiding a caret is cumulative in Windows; caretShown keeps the show and hide calls in pairs,
  // however often this runs.
  if (show && s.caretShown == 0) {
    ShowCaret(s.window);
    s.caretShown = 1;
  } else if (!show && s.caretShown != 0) {
    HideCaret(s.window);
    s.caretShown = 0;
  }
}

void ShowCaretOrSelection(Editor& e) {
  e.PlaceCaret();
  RefreshView(e);
}

}  // namespace vd::quillet
