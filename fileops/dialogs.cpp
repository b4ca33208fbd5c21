#include "fileops/dialogs.h"

#include <algorithm>

#include "platform/codepage.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "view/pattern.h"

namespace vd {

void NameEdit::SetText(std::string_view text) {
  text_ = AsciiUpperCopy(text);
  // The limit counts characters: a multi-byte character is never cut in half.
  size_t pos = 0;
  int characters = 0;
  while (pos < text_.size() && characters < limit_) {
    DecodeUtf8(text_, pos);
    ++characters;
  }
  text_.resize(pos);
}

CRenameDlg::CRenameDlg() : name(&IsValidFileName) {}
CMakeDirDlg::CMakeDirDlg() : name(&IsValidFileName) {}
CSearchDlg::CSearchDlg() : pattern(&IsValidFilePattern) { pattern.SetText("*.*"); }

void CSearchDlg::SetStartText(std::string_view text) {
  // Only as far as the text goes: "C" typed over a selected "C:\DOCS" is on its way to "C:\".
  const size_t n = std::min<size_t>(3, text.size());
  if (text.substr(0, n) != std::string_view(startDirectory).substr(0, n))
    startText = startDirectory;
  else
    startText.assign(text);
}

std::string CNameListDlg::ShownCaption() const {
  if (!caption.empty()) return caption;
  const res::DialogResource* dialog = res::FindDialog(res::IDD_NAME_LIST);
  return dialog ? std::string(dialog->caption) : std::string();
}

void CNameListDlg::OnInitDialog() {
  lines.clear();
  if (names)
    for (const CDirName& name : *names) lines.push_back(name.name);
}

size_t CNameListDlg::LongestLine() const {
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  return longest;
}

}  // namespace vd
