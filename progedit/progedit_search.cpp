// CProgEdit: Find, Replace, Find Next and Replace All through the modeless find and
// replace dialog.
#include <string>

#include "editctl/messages.h"
#include "platform/eventhost.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "progedit/progedit.h"
#include "resources/ids.h"

namespace vd {

using namespace quillet;

void CProgEdit::OpenSearch(bool replace) {
  if (searchOpen_ || (replace && readOnly_)) return;
  if (!ui_.OpenSearch(replace, findText_, replaceText_, hwnd_)) return;
  searchOpen_ = true;
  searchMode_ = replace ? 2 : 1;
  searchPending_ = replace;
  EnableEditor(false);
  while (searchOpen_ && !loopEnded_) ui_.WaitAndPump();
  if (!hwnd_ || loopEnded_) return;
  EnableEditor(true);
  SetFocus(Control());
}

bool CProgEdit::SearchNext(const std::string& text, bool matchCase) {
  const LRESULT y = SendRegistered(QVEM_FINDTEXT, matchCase ? 0 : 1, reinterpret_cast<LPARAM>(text.c_str()));
  if (y == 0) {
    Box(res::IDS_SEARCH_NOT_FOUND, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The cursor stands one character after the start of the match.
  matchStart_ = static_cast<std::int32_t>(Send(EM_LINEINDEX, static_cast<WPARAM>(-1))) - 1;
  MoveSearchClear(static_cast<int>(y));
  return true;
}

void CProgEdit::MoveSearchClear(int lineY) {
  const int y = ui_.ControlScreenTop() + lineY;
  const RECT r = ui_.SearchRect();
  if (r.bottom < y - 16 || r.top > y) return;
  const int height = r.bottom - r.top;
  int top = y + 32;
  if (top + height > ui_.ScreenHeight()) top = y - 32 - height;
  ui_.MoveSearch(r.left, top);
}

// Replaces the selection (the last match) and leaves the cursor after the inserted text.
void CProgEdit::ReplaceSelection(const std::string& replacement) {
  Send(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(replacement.c_str()));
  const std::int32_t end = matchStart_ + static_cast<std::int32_t>(replacement.size());
  for (size_t i = 0; i < replacement.size() && Send(EM_LINEINDEX, static_cast<WPARAM>(-1)) < end; ++i)
    SendRegistered(QVEM_DOMACRO, 0, reinterpret_cast<LPARAM>("FORWARD"));
}

void CProgEdit::OnFindReplace(const FindReplace& record) {
  const bool matchCase = (record.flags & FindReplace::kMatchCase) != 0;
  const bool replace = (record.flags & FindReplace::kReplace) != 0;
  const bool replaceAll = (record.flags & FindReplace::kReplaceAll) != 0;
  if (record.flags & FindReplace::kDialogTerm) {
    searchOpen_ = false;
    return;
  }
  const bool selection = SendRegistered(QVEM_CANCOPY) != 0;
  if ((record.flags & FindReplace::kFindNext) || ((replace || replaceAll) && (searchPending_ || !selection))) {
    findText_ = record.findWhat;
    searchPending_ = false;
    SearchNext(findText_, matchCase);
    return;
  }
  if (replace) {
    if (record.findWhat != findText_) {
      findText_ = record.findWhat;
      SearchNext(findText_, matchCase);
      return;
    }
    replaceText_ = record.replaceWith;
    ReplaceSelection(replaceText_);
    SearchNext(findText_, matchCase);
    return;
  }
  if (replaceAll) ReplaceAll(record);
}

// Replaces every match once, going forward from the current match round the end of the
// text to the start and stopping where it began. Offsets are the control's: a match
// before the start moves the start by the difference in length.
void CProgEdit::ReplaceAll(const FindReplace& record) {
  const bool matchCase = (record.flags & FindReplace::kMatchCase) != 0;
  const WPARAM ignoreCase = matchCase ? 0 : 1;
  if (record.findWhat != findText_) {
    findText_ = record.findWhat;
    if (!SearchNext(findText_, matchCase)) return;
  }
  replaceText_ = record.replaceWith;
  const auto findLength = static_cast<std::int32_t>(findText_.size());
  const auto growth = static_cast<std::int32_t>(replaceText_.size()) - findLength;
  auto find = [&] {
    const LRESULT y = SendRegistered(QVEM_FINDTEXT, ignoreCase, reinterpret_cast<LPARAM>(findText_.c_str()));
    if (y != 0) matchStart_ = static_cast<std::int32_t>(Send(EM_LINEINDEX, static_cast<WPARAM>(-1))) - 1;
    return y != 0;
  };
  std::int32_t start = matchStart_;
  std::int32_t previous = -1;
  bool wrapped = false;
  // Each round replaces one match further on; the bound only guards against a control
  // that does not move forward.
  for (std::int64_t rounds = 0; rounds <= static_cast<std::int64_t>(charCount_) + 2; ++rounds) {
    const std::int32_t match = matchStart_;
    if (!wrapped && previous >= 0 && match <= previous) wrapped = true;
    if (wrapped && match + findLength > start) break;
    ReplaceSelection(replaceText_);
    if (wrapped) start += growth;
    previous = match;
    PumpMessageLoopOnce();
    if (!searchOpen_ || loopEnded_) break;
    if (find()) continue;
    // The control's search does not wrap from the last line: go on from the text start.
    if (wrapped || start <= 0) break;
    SendRegistered(QVEM_DOMACRO, 0, reinterpret_cast<LPARAM>("GOTO 0 0"));
    wrapped = true;
    previous = -1;
    if (!find()) break;
  }
}

}  // namespace vd
