// The editor's life: creation, memory set-up and the font's metrics.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "platform/winmsg.h"

namespace vd::quillet {

Editor::Editor(HWND window, HWND notifyTarget, UINT controlId) {
  s_.window = window;
  s_.notifyTarget = notifyTarget != 0 ? notifyTarget : window;
  s_.controlId = controlId;
  SetFontMetrics(DefaultFontMetrics(), false);
  // What the first size completes: an empty text in a new line table, read-only
  // and in insert mode. Set up now, so that messages that come before the
  // first size find a valid (empty) text and settings made by then are kept.
  s_.textLimit = kMemInitTextLimit;
  s_.insertMode = 1;
  s_.readOnly = 1;
  SetDefaultTabStops();
  AllocateLines();
}

bool Editor::AllocateLines() {
  if (s_.lines != nullptr) return true;
  s_.lines = static_cast<LineEntry*>(std::calloc(kLineTableStep, sizeof(LineEntry)));
  if (s_.lines == nullptr) return false;
  s_.lineCapacity = kLineTableStep;
  s_.lineCount = 0;
  if (!InsertLine(0, "", 0)) return false;
  s_.charCount = 0;
  s_.cursorLine = s_.cursorColumn = 0;
  return true;
}

Editor::~Editor() { FreeLines(); }

void Editor::SetDefaultTabStops() {
  for (int i = 0; i < kTabStopCount; ++i) s_.tabStops[i] = static_cast<std::int16_t>(8 * s_.spaceWidth * (i + 1));
}

bool Editor::MemInit() {
  if (!AllocateLines()) {
    SendCommand(EN_ERRSPACE);
    return false;
  }
  s_.memoryReady = 1;
  NotifyCharCount();
  return true;
}

void Editor::SetFontMetrics(const FontMetrics& m, bool rescaleTabs) {
  std::int16_t oldSpace = s_.spaceWidth;
  s_.lineHeight = std::max<std::int16_t>(m.lineHeight, 1);
  s_.charWidth = std::max<std::int16_t>(m.charWidth, 1);
  s_.spaceWidth = std::max<std::int16_t>(m.spaceWidth, 1);
  std::memcpy(s_.charWidths, m.widths.data(), sizeof s_.charWidths);
  s_.fontHeight = m.lineHeight;
  if (s_.clientHeight > 0) s_.visibleLines = static_cast<std::int16_t>(s_.clientHeight / s_.lineHeight);
  if (s_.clientWidth > 0) {
    s_.visibleColumns = static_cast<std::int16_t>(s_.clientWidth / s_.charWidth);
    s_.wrapWidth = static_cast<std::int16_t>(std::max<int>(5 * s_.charWidth, s_.clientWidth));
  }
  if (s_.pageFormatSet == 0) s_.maximumColumn = s_.visibleColumns;
  if (rescaleTabs && oldSpace > 0) {
    for (auto& stop : s_.tabStops) stop = static_cast<std::int16_t>(stop * s_.spaceWidth / oldSpace);
  }
  if (s_.tabStops[0] == 0) SetDefaultTabStops();
}

}  // namespace vd::quillet
