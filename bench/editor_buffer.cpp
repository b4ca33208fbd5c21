// The editor control's hot paths on a 262144-byte BASIC-like program, set up
// as the program editor sets it up (255 page columns, no word-wrap):
// loading with a full re-wrap, typing in the middle, and a find that fails.
#include <benchmark/benchmark.h>

#include <string>

#include "editctl/editor.h"
#include "editctl/wndproc.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace {

using namespace vd;

std::string BasicProgram(std::size_t size) {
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
  for (int n = 10; text.size() < size; n += 10) {
    text += std::to_string(n) + " " + statements[(n / 10) % 8] + "\r\n";
  }
  text.resize(size);
  return text;
}

const std::string& Program() {
  static const std::string text = BasicProgram(262144);
  return text;
}

class Control {
 public:
  Control() {
    window_ = CreateWindowByClass(quillet::kEditorClassName, 0);
    MoveWindow(window_, RECT{0, 0, 640, 400});
    SendMessage(window_, EM_SETREADONLY, 0, 0);
    SendMessage(window_, RegisterWindowMessage("QVEM_SETPAGEFORMAT"), 255, 0);
  }
  ~Control() { DestroyWindow(window_); }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessage(window_, message, wParam, lParam); }
  bool Load() { return Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Program().c_str())) == 0; }
  const quillet::EditState& State() { return quillet::EditorForWindow(window_)->State(); }

 private:
  HWND window_ = 0;
};

void BM_LoadAndRewrapFully(benchmark::State& state) {
  Control control;
  for (auto _ : state) {
    if (!control.Load()) {
      state.SkipWithError("the text was refused");
      break;
    }
    benchmark::DoNotOptimize(control.State().lineCount);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Program().size()));
}
BENCHMARK(BM_LoadAndRewrapFully)->Unit(benchmark::kMillisecond);

// One iteration types 1000 characters into the middle of a freshly loaded
// text. The loaded text fills the limit of WM_SETTEXT, so the limit is raised
// first (else every character would be refused).
void BM_Type1000InTheMiddle(benchmark::State& state) {
  Control control;
  const UINT macro = RegisterWindowMessage("QVEM_DOMACRO");
  for (auto _ : state) {
    state.PauseTiming();
    control.Load();
    control.Send(EM_LIMITTEXT, 0xFFFF, 400000);
    std::string go = "GOTO " + std::to_string(control.State().lineCount / 2) + " 5";
    control.Send(macro, 0, reinterpret_cast<LPARAM>(go.c_str()));
    const std::int32_t before = control.State().charCount;
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) control.Send(WM_CHAR, 'a' + i % 26, 1);
    if (control.State().charCount != before + 1000) {
      state.SkipWithError("characters were refused");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 1000));
}
BENCHMARK(BM_Type1000InTheMiddle)->Unit(benchmark::kMillisecond);

void BM_FindAbsentPattern(benchmark::State& state) {
  Control control;
  control.Load();
  const UINT find = RegisterWindowMessage("QVEM_FINDTEXT");
  const UINT macro = RegisterWindowMessage("QVEM_DOMACRO");
  for (auto _ : state) {
    control.Send(macro, 0, reinterpret_cast<LPARAM>("GOTO 0 0"));
    benchmark::DoNotOptimize(control.Send(find, 1, reinterpret_cast<LPARAM>("ZQXJ")));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Program().size()));
}
BENCHMARK(BM_FindAbsentPattern)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
