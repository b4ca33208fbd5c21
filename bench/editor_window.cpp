// The editor control as a window, each measured from the message to the end
// of its painting on a surface that draws nothing (the fixed 8 x 14 test
// font): a keystroke in the middle of a 262144-byte BASIC text with its
// partial repaint, a full repaint of a 60-line window, a scroll by one line
// (the counter "rows" is the number of rows repainted), and typing at the
// start of one 256 KB paragraph and in a text of 29,000 short lines.
#include <benchmark/benchmark.h>

#include <string>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/wndproc.h"
#include "platform/eventhost.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/recording_surface.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "resources/keywords.h"

namespace {

using namespace vd;

// Measures like a RecordingSurface, draws and records nothing.
class SilentSurface : public RecordingSurface {
 protected:
  void DoText(int, int, std::string_view, const RECT*, const RECT*) override {}
  void DoFill(const RECT&, COLORREF) override {}
  void DoFrame(const RECT&, COLORREF) override {}
  void DoRectangle(const RECT&) override {}
  void DoInvert(const RECT&) override {}
  void DoFocusRect(const RECT&) override {}
  void DoLine(POINT, POINT) override {}
  void DoMonoBitmap(const MonoBitmap&, int, int, const RECT&) override {}
  void DoBitmap(const Bitmap&, int, int, const RECT&) override {}
};

// Paints at once on UpdateWindow, can move pixels, and counts the rows of
// the areas invalidated.
class PaintingHost : public PlainEventHost {
 public:
  void UpdateWindow(HWND hwnd) override { PaintWindow(hwnd, surface_); }
  bool ScrollWindowPixels(HWND, int, int, const RECT&) override { return true; }
  void InvalidateWindow(HWND, const RECT& rect, bool) override { rows += (rect.bottom - rect.top + 13) / 14; }
  long rows = 0;

 private:
  SilentSurface surface_;
};

std::string BasicProgram(std::size_t size, const char* separator) {
  static const char* const statements[] = {
      "PRINT \"TOTAL: \"; T",
      "FOR I = 1 TO 100",
      "X = X + I * 2",
      "NEXT I",
      "IF X > 500 THEN GOSUB 9000",
      "A$ = LEFT$(B$, 3) + MID$(C$, 2, 4)",
      "REM compute the running sum of the table",
      "GOTO 120",
  };
  std::string text;
  for (int n = 10; text.size() < size; n += 10) text += std::to_string(n) + " " + statements[(n / 10) % 8] + separator;
  text.resize(size);
  return text;
}

// The program editor's part: the parent answers the keyword queries.
LRESULT HostProc(HWND h, UINT message, WPARAM w, LPARAM l) {
  if (message == quillet::RegisteredMessage(quillet::QVEM_SYNTAXCOLOR)) {
    return res::IsKeyword(reinterpret_cast<const char*>(l), static_cast<std::size_t>(w)) ? 1 : 0;
  }
  return DefWindowProc(h, message, w, l);
}

class Control {
 public:
  Control(int height, bool colouring) {
    parent_ = CreateWindowHandle(&HostProc);
    window_ = CreateWindowByClass(quillet::kEditorClassName, parent_);
    MoveWindow(window_, RECT{0, 0, 640, height});
    Send(EM_SETREADONLY, 0, 0);
    Send(quillet::RegisteredMessage(quillet::QVEM_SETPAGEFORMAT), 255, 0);
    if (colouring) Send(quillet::RegisteredMessage(quillet::QVEM_SYNTAXCOLOR), 1, RGB(0, 0, 255));
  }
  ~Control() { DestroyWindow(parent_); }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessage(window_, message, wParam, lParam); }
  void Load(const std::string& text) {
    Send(EM_LIMITTEXT, 0xFFFF, 400000);
    Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Send(EM_LIMITTEXT, 0xFFFF, 400000);
  }
  void Macro(const std::string& command) {
    Send(quillet::RegisteredMessage(quillet::QVEM_DOMACRO), 0, reinterpret_cast<LPARAM>(command.c_str()));
  }
  void Paint() { vd::UpdateWindow(window_); }
  const quillet::EditState& State() { return quillet::EditorForWindow(window_)->State(); }
  HWND Window() const { return window_; }

 private:
  HWND parent_ = 0;
  HWND window_ = 0;
};

void BM_KeystrokeWithPartialRepaint(benchmark::State& state) {
  PaintingHost host;
  ScopedEventHost installed(host);
  Control control(60 * 14, true);
  control.Load(BasicProgram(262144, "\r\n"));
  control.Macro("GOTO " + std::to_string(control.State().lineCount / 2) + " 5");
  control.Paint();
  host.rows = 0;
  for (auto _ : state) {
    control.Send(WM_CHAR, 'x', 1);
    control.Send(WM_CHAR, '\b', 1);  // keeps the text as it was
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["rows"] = benchmark::Counter(static_cast<double>(host.rows) / (2.0 * state.iterations()));
}
BENCHMARK(BM_KeystrokeWithPartialRepaint)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintOf60Lines(benchmark::State& state) {
  PaintingHost host;
  ScopedEventHost installed(host);
  Control control(60 * 14, true);
  control.Load(BasicProgram(262144, "\r\n"));
  control.Macro("GOTO 1000 0");
  for (auto _ : state) {
    InvalidateRect(control.Window(), nullptr, true);
    control.Paint();
  }
}
BENCHMARK(BM_FullRepaintOf60Lines)->Unit(benchmark::kMicrosecond);

void BM_ScrollOneLine(benchmark::State& state) {
  PaintingHost host;
  ScopedEventHost installed(host);
  Control control(60 * 14, true);
  control.Load(BasicProgram(262144, "\r\n"));
  control.Macro("GOTO 1000 0");
  control.Paint();
  host.rows = 0;
  bool down = true;
  for (auto _ : state) {
    // Line down / line up at the bottom / top row scrolls the view.
    control.Macro(down ? "GOTO 1059 0" : "GOTO 1000 0");
    control.Paint();
    host.rows = 0;
    control.Send(WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
    down = !down;
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(host.rows));
}
BENCHMARK(BM_ScrollOneLine)->Unit(benchmark::kMicrosecond);

// Typing one character (and taking it out again) at the start of a text.
void TypeAtStart(benchmark::State& state, const std::string& text) {
  PaintingHost host;
  ScopedEventHost installed(host);
  Control control(60 * 14, false);
  control.Load(text);
  control.Paint();
  for (auto _ : state) {
    control.Send(WM_CHAR, 'x', 1);
    control.Send(WM_CHAR, '\b', 1);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

void BM_TypeAtTheStartOfOneLongParagraph(benchmark::State& state) { TypeAtStart(state, BasicProgram(262144, " ")); }
BENCHMARK(BM_TypeAtTheStartOfOneLongParagraph)->Unit(benchmark::kMicrosecond);

void BM_TypeInATextOf29000ShortLines(benchmark::State& state) {
  std::string text;
  for (int i = 0; text.size() < 29000 * 8; ++i) text += std::to_string(i % 10000) + " A\r\n";
  TypeAtStart(state, text);
}
BENCHMARK(BM_TypeInATextOf29000ShortLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
