// The memo-printing exports: a print job is a hidden editor window whose
// state carries the print fields; each record call loads the record when it
// is new and draws the display lines that fit into the band.
#include "editctl/memoprint.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/records.h"
#include "editctl/view.h"
#include "editctl/widths.h"
#include "editctl/wndproc.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

// Live jobs by their handle; handles are never given out twice in a run.
std::map<std::uint32_t, HWND>& Jobs() {
  static std::map<std::uint32_t, HWND> jobs;
  return jobs;
}
// Starts at 1 because OpenJob returns 0 for a job that could not be opened.
std::uint32_t g_nextJob = 1;

void SetError(std::uint16_t* error, std::uint16_t value) {
  if (error != nullptr) *error = value;
}

// Height in the low word, state in the high word: 64 with kPrintMore gives 0x00010040.
std::uint32_t Result(int used, std::uint16_t state) {
  return static_cast<std::uint32_t>(MAKELONG(static_cast<std::uint16_t>(used), state));
}

Editor* JobEditor(std::uint32_t job) {
  auto it = Jobs().find(job);
  return it == Jobs().end() ? nullptr : EditorForWindow(it->second);
}

// Opens a job on `device` (may be null); the job's window goes to `window`.
std::uint32_t OpenJob(Surface* device, HFONT font, std::int16_t xOrigin, std::int16_t printingWidth,
                      const unsigned char* descriptor, HWND* window, std::uint16_t* error) {
  // Set to failure in advance, so the early return needs no error handling of its own.
  SetError(error, 1);
  WindowParams params;
  params.style = 0x80000000u;  // WS_POPUP
  params.rect = RECT{0, 0, 20, 20};
  const HWND hwnd = CreateWindowByClass(kEditorClassName, 0, params);
  Editor* e = hwnd != 0 ? EditorForWindow(hwnd) : nullptr;
  if (e == nullptr) {
    if (hwnd != 0) DestroyWindow(hwnd);
    return 0;
  }
  const std::uint32_t job = g_nextJob++;
  Jobs()[job] = hwnd;
  if (window != nullptr) *window = hwnd;
  EditState& s = e->State();
  s.printDevice = device;
  s.recordIdentity = 0;
  s.textOutHook = nullptr;
  // The font goes in before the character width is read for the column count and wrap width below.
  SendMessage(hwnd, WM_SETFONT, font, 0);
  s.xOrigin = xOrigin;
  s.printingWidth = printingWidth;
  s.clientWidth = printingWidth;
  s.visibleColumns = static_cast<std::int16_t>(printingWidth / s.charWidth);
  // At least three characters wide, whatever the caller asks: with a character width of 8, a
  // printing width of 20 wraps at 24 and reports error 1, yet the job stays open and its handle is
  // returned.
  s.wrapWidth = static_cast<std::int16_t>(std::max<int>(3 * s.charWidth, printingWidth));
  s.pageHeight = 0;
  if (descriptor != nullptr) {
    // The first four bytes give the size of what follows, hence the extra 4. The job keeps its own
    // copy, as later loads need the descriptor again.
    s.descriptorCopy.assign(descriptor, descriptor + records::Get32(descriptor) + 4);
  }
  SetError(error, printingWidth < 3 * s.charWidth ? 1 : 0);
  return job;
}

bool Load(Editor& e, const unsigned char* data) {
  EditState& s = e.State();
  ContentPair pair{s.descriptorCopy.empty() ? nullptr : s.descriptorCopy.data(), const_cast<unsigned char*>(data)};
  // Forgotten before the attempt, so after a failed load the former record does not pass for
  // loaded.
  s.loadedData = nullptr;
  if (SendMessage(s.window, RegisteredMessage(QVEM_SETCONTENT), 0, reinterpret_cast<LPARAM>(&pair)) == 0) {
    return false;
  }
  // A read-only load wraps only the first window of lines; a print wraps the
  // whole text to the printing width, so no later line runs off the page.
  e.EdReformat(0, true, false);
  // cursorLine serves as the print position: the next display line to draw.
  s.cursorLine = s.cursorColumn = 0;
  s.loadedData = data;
  return true;
}

void DrawText(const EditState& s, Surface& dc, int x, int y, const char* text, int count) {
  if (s.textOutHook != nullptr) {
    s.textOutHook(x, y, text, count);
  } else {
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x, y, std::string_view(text, static_cast<std::size_t>(count)));
  }
}

// Steps 1 and 3 to 6 of a record call, after loading (and the first-line seek).
std::uint32_t PrintBand(Editor& e, bool draw, int y, int band) {
  EditState& s = e.State();
  const int lh = s.lineHeight;
  const int titleLength = static_cast<int>(std::strlen(s.title));
  if (band < (s.cursorLine == 0 ? 2 * lh : lh)) return Result(0, kPrintMore);
  // Without drawing, the loop still advances cursorLine, so a measuring call consumes its lines
  // just as a printing one does.
  Surface* dc = draw ? s.printDevice : nullptr;
  if (dc != nullptr) {
    dc->Save();
    dc->SelectFont(s.font);
    dc->SetTextColor(s.textColourSet != 0 ? s.textColour : RGB(0, 0, 0));
  }
  int used = 0;
  bool remains = true;
  for (;;) {
    const bool withTitle = s.cursorLine == 0 && titleLength > 0;
    if (dc != nullptr) {
      int lineY = y;
      if (withTitle) {
        const int w = RunWidth(s, s.title, titleLength);
        // Centred in the printing width: a title 100 wide in 400 starts 150 right of the origin.
        DrawText(s, *dc, s.xOrigin + (s.printingWidth - w) / 2, y, s.title, titleLength);
        lineY += lh;
      }
      DrawLine(e, *dc, s.cursorLine, s.xOrigin, lineY, dc->GetTextColor(), s.textOutHook);
    }
    const int advance = withTitle ? 2 * lh : lh;
    y += advance;
    used += advance;
    if (s.cursorLine + 1 >= s.lineCount) {
      remains = false;
      break;
    }
    ++s.cursorLine;
    // Stops before a line that would not fit: with line height 16 and a band of 50, three untitled
    // lines use 48 and the fourth would need 64. cursorLine already names that fourth line.
    if (used + lh > band) break;
  }
  if (dc != nullptr) dc->Restore();
  if (!remains) {
    // Once all is printed the text is dropped and the pointer forgotten, so passing the same data
    // again loads and prints it from the start.
    e.LoadText("", 0);
    s.loadedData = nullptr;
  }
  used += lh;
  if (remains) return Result(used >= band ? 0 : used, kPrintMore);
  // The finished text counts one blank line after it, limited to the band: three lines of 16 give
  // 64 in a band of 100, but 50 in a band of 50.
  return Result(std::min(used, band), kPrintDone);
}

void TakePageHeight(EditState& s, int band) {
  if (s.pageHeight != 0) return;
  s.pageHeight = static_cast<std::int16_t>(band);
  s.clientHeight = static_cast<std::int16_t>(band);
  s.visibleLines = static_cast<std::int16_t>(band / s.lineHeight);
  s.firstVisibleLine = s.cursorLine = 0;
}

}  // namespace

}  // namespace vd::quillet

using namespace vd;
using namespace vd::quillet;

extern "C" {

std::uint32_t QVMEMOPRINTINIT(std::uint16_t /*reserved*/, Surface* printer, HFONT font, std::int16_t xOrigin,
                              std::int16_t printingWidth, const unsigned char* descriptor, std::uint16_t* error) {
  return OpenJob(printer, font, xOrigin, printingWidth, descriptor, nullptr, error);
}

std::uint32_t QVMEMOPRINTINITEX(HFONT font, std::int16_t xOrigin, std::int16_t printingWidth,
                                const unsigned char* descriptor, HWND* window, std::uint16_t* error, TextOutHook hook) {
  const std::uint32_t job = OpenJob(nullptr, font, xOrigin, printingWidth, descriptor, window, error);
  // Must follow OpenJob, which clears the hook.
  if (Editor* e = JobEditor(job)) e->State().textOutHook = hook;
  return job;
}

std::uint32_t QVMEMOPRINTRECORD(std::uint32_t job, const unsigned char* data, std::int16_t draw, std::int16_t y,
                                std::int16_t bandHeight, std::uint16_t* error) {
  SetError(error, 1);
  Editor* e = JobEditor(job);
  if (e == nullptr) return Result(0, kPrintNotLoaded);
  EditState& s = e->State();
  // Compares the address, not the content: the same pointer means going on at cursorLine, another
  // one loads a new record and starts at its first line.
  if (data != s.loadedData && !Load(*e, data)) return Result(0, kPrintNotLoaded);
  TakePageHeight(s, bandHeight);
  SetError(error, 0);
  return PrintBand(*e, draw != 0, y, bandHeight);
}

std::uint32_t QVMEMOPRINTRECORDEX(std::uint32_t job, const unsigned char* data, std::uint32_t identity,
                                  std::int16_t draw, std::int16_t y, std::int16_t bandHeight, Surface* device,
                                  std::int32_t* firstLine, std::uint16_t* error) {
  SetError(error, 1);
  Editor* e = JobEditor(job);
  if (e == nullptr) return Result(0, kPrintNotLoaded);
  EditState& s = e->State();
  if (identity != s.recordIdentity && !Load(*e, data)) return Result(0, kPrintNotLoaded);
  if (s.pageHeight == 0) {
    TakePageHeight(s, bandHeight);
    s.clientWidth = s.printingWidth;
  }
  s.printDevice = device;
  const std::int32_t wanted = firstLine != nullptr ? *firstLine : s.cursorLine;
  if (wanted != s.cursorLine) {
    if (wanted < s.cursorLine) s.cursorLine = 0;
    if (wanted < 0 || wanted >= s.lineCount) {
      s.cursorLine = static_cast<std::int16_t>(s.lineCount - 1);
      return Result(0, kPrintBeyondText);
    }
    s.cursorLine = static_cast<std::int16_t>(wanted);
  }
  s.cursorColumn = 0;
  SetError(error, 0);
  const std::uint32_t result = PrintBand(*e, draw != 0, y, bandHeight);
  if (firstLine != nullptr) *firstLine = s.cursorLine;
  return result;
}

std::int16_t QVMEMOPRINTEXIT(std::uint32_t job, std::uint16_t* error) {
  auto it = Jobs().find(job);
  if (it == Jobs().end()) {
    SetError(error, 1);
    return 0;
  }
  const HWND hwnd = it->second;
  // Removed from the table before the window goes, so the handle no longer leads to it; a second
  // exit with the same handle reports error 1. The return value is 0 either way, so only `error`
  // tells the cases apart.
  Jobs().erase(it);
  if (Editor* e = EditorForWindow(hwnd)) {
    e->State().descriptorCopy.clear();
    e->State().printDevice = nullptr;
  }
  DestroyWindow(hwnd);
  SetError(error, 0);
  return 0;
}
}
