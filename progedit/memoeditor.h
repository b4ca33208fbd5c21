// CQVMemoEditor: the window object of the program editor's control (identifier 175). It
// sends messages to the control, and keeps the character count of QVEN_CHARCOUNT and the
// column and row of QVEN_COLROWPOS when they reach the editor.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace vd {

class CQVMemoEditor {
 public:
  void Attach(HWND control) { hwnd_ = control; }
  HWND Handle() const { return hwnd_; }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // A registered message of the control by its index (editctl/messages.h).
  LRESULT SendRegistered(int index, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // A notification from the control; true when it was QVEN_CHARCOUNT or QVEN_COLROWPOS.
  bool Notify(UINT message, WPARAM wParam, LPARAM lParam);
  std::int32_t CharCount() const { return charCount_; }
  int Column() const { return column_; }
  int Row() const { return row_; }

 private:
  HWND hwnd_ = 0;
  std::int32_t charCount_ = 0;
  int column_ = 0, row_ = 0;
};

}  // namespace vd
