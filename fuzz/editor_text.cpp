// libFuzzer target: the editor's text load followed by edits and undo. The first byte picks
// the wrap width and the window's height (0 to 20 lines), the next half of the input is the
// text loaded, the rest a script of edits (each byte one key: characters, Enter, Tab, Delete,
// Backspace, motions, pages, selection, undo). Nothing may crash, and the counts the editor
// keeps agree with its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editctl/editor.h"
#include "editctl/keys.h"
#include "platform/winmsg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  vd::quillet::Editor editor{0, 0, 0};
  if (!editor.MemInit()) return 0;
  editor.State().wrapWidth = 8 * (1 + data[0] % 64);
  editor.State().readOnly = 0;
  // A window of 60 columns and 0, 1, 2 or 20 lines (the top bits of the first byte).
  constexpr std::int16_t kHeights[] = {0, 1, 2, 20};
  editor.State().visibleLines = kHeights[data[0] >> 6];
  editor.State().visibleColumns = 60;
  const std::size_t textSize = (size - 1) / 2;
  const std::string text(reinterpret_cast<const char*>(data + 1), textSize);
  if (!editor.LoadText(text.c_str(), static_cast<std::int32_t>(text.size()))) return 0;
  editor.State().readOnly = 0;
  // Keys go the way the control's key and character handlers take them.
  auto key = [&](vd::UINT vk) { vd::quillet::HandleKey(editor, vd::WM_KEYDOWN, vk); };
  auto release = [&](vd::UINT vk) { vd::quillet::HandleKey(editor, vd::WM_KEYUP, vk); };
  for (std::size_t i = 1 + textSize; i < size; ++i) {
    const std::uint8_t k = data[i];
    switch (k % 16) {
      case 0:
        editor.Enter();
        break;
      case 1:
        editor.Tab();
        break;
      case 2:
        key(vd::VK_DELETE);
        break;
      case 3:  // Backspace
        if (editor.HasSelection())
          editor.DeleteSelection();
        else
          editor.DeleteAtCursor(false);
        break;
      case 4:
        key(vd::VK_RIGHT);
        break;
      case 5:
        key(vd::VK_LEFT);
        break;
      case 6:
        key(vd::VK_UP);
        break;
      case 7:
        key(vd::VK_DOWN);
        break;
      case 8:
        key(vd::VK_END);
        break;
      case 9:
        key(vd::VK_HOME);
        break;
      case 10:  // Shift+Ctrl+Right selects a word
        key(vd::VK_SHIFT);
        key(vd::VK_CONTROL);
        key(vd::VK_RIGHT);
        release(vd::VK_CONTROL);
        release(vd::VK_SHIFT);
        break;
      case 11:  // Shift+Down selects a line
        key(vd::VK_SHIFT);
        key(vd::VK_DOWN);
        release(vd::VK_SHIFT);
        break;
      case 12:
        editor.Undo();
        break;
      case 13:
        key(k & 0x10 ? vd::VK_NEXT : vd::VK_PRIOR);
        break;
      default:
        editor.TypeCharacter(static_cast<unsigned char>(k >= 0x20 ? k : 'a' + k), 1 + k % 3);
        break;
    }
    editor.PlaceCaret();
    const vd::quillet::Position c = editor.Cursor();
    if (c.line < 0 || c.line >= editor.State().lineCount) std::abort();
    if (c.column < 0 || c.column > editor.Length(c.line)) std::abort();
  }
  // The text read out has as many characters as the editor counts.
  if (static_cast<std::int32_t>(editor.GetText().size()) != editor.TextLength(false)) std::abort();
  return 0;
}
