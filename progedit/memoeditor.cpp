/*
 * Forwards messages to the attached control and caches what it reports, so the getters answer
 * without asking it. Before Attach the handle is 0.
 */
#include "progedit/memoeditor.h"

#include "editctl/messages.h"
#include "platform/window.h"

namespace vd {

LRESULT CQVMemoEditor::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessage(hwnd_, message, wParam, lParam);
}

LRESULT CQVMemoEditor::SendRegistered(int index, WPARAM wParam, LPARAM lParam) const {
  return SendMessage(hwnd_, quillet::RegisteredMessage(index), wParam, lParam);
}

bool CQVMemoEditor::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  // Registered numbers are handed out at run time, so the message is mapped back to its index
  // before comparing.
  const int index = quillet::RegisteredIndexOf(message);
  if (index == quillet::QVEN_CHARCOUNT) {
    charCount_ = static_cast<std::int32_t>(lParam);
    return true;
  }
  if (index == quillet::QVEN_COLROWPOS) {
    column_ = static_cast<int>(wParam);
    row_ = static_cast<int>(lParam);
    return true;
  }
  return false;
}

}  // namespace vd
