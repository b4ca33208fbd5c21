/*
 * Converts palmtop names between OEM and the UTF-8 shown and typed on the PC side, keeps the list
 * of files not transferred, and asks the user about single steps. The two question boxes take the
 * operation's state and return without showing anything while it is quiet; the plain warning takes
 * no state and is shown regardless.
 */
#include "fileops/fileops_state.h"

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "resources/strings.h"
#include "view/viewservices.h"

namespace vd {

void FileOpContext::AddNotCopied(std::string_view path, Side side) {
  CDirName name;
  name.name = ShownName(side, path);
  name.level = 0;
  NotCopied.push_back(std::move(name));
}

std::string ShownName(Side side, std::string_view name) {
  return side == Side::Palmtop ? OemToUtf8(name) : std::string(name);
}

std::optional<std::string> TypedName(Side side, std::string_view typed) {
  if (side == Side::Pc) return std::string(typed);
  return Utf8ToOem(typed);
}

void WarningBox(ViewServices& view, unsigned textId, std::string_view arg, unsigned captionId) {
  view.ShowBox(res::FormatString(textId, arg), captionId, MB_OK | MB_ICONEXCLAMATION);
}

bool WarningOkCancel(ViewServices& view, const FileOpContext& op, unsigned textId, std::string_view arg,
                     unsigned captionId) {
  // False means OK, so a quiet operation goes on.
  if (op.bQuiet) return false;
  return view.ShowBox(res::FormatString(textId, arg), captionId, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL;
}

int QuestionYesNoCancel(ViewServices& view, const FileOpContext& op, unsigned textId, std::string_view arg,
                        unsigned captionId) {
  // 0 is none of IDYES, IDNO and IDCANCEL.
  if (op.bQuiet) return 0;
  return view.ShowBox(res::FormatString(textId, arg), captionId, MB_YESNOCANCEL | MB_ICONQUESTION);
}

}  // namespace vd
