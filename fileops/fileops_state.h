// The program-wide state of the file operations, and the small helpers they share: names
// shown to the user, names typed by the user, and the message boxes with the quiet rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "palmtop/hplink.h"
#include "platform/dospath.h"
#include "view/dirtree.h"
#include "view/drive.h"
#include "view/treecache.h"

namespace vd {

class ViewServices;

// The state of one file operation (a Copy, a Move, a Delete, one batch of the copy
// window), handed down its calls.
struct FileOpContext {
  // Set by a progress dialog's Cancel, by Abort in an error box and by a failed transfer;
  // tested before each file and each directory of a walk. Its value is the answer to every
  // progress message, so a set flag also stops the link inside the current file.
  std::int16_t bCancel = 0;
  // While set, the delete operation asks nothing and its error boxes do not stop it.
  std::int16_t bQuiet = 0;
  // The files the operation did not transfer: one full path per entry, level 0, in the
  // form the user is shown (palmtop paths converted from OEM).
  DirTree NotCopied;
  // Set while a subdirectory walk runs: the batches inside it start no walks of their own.
  bool inWalk = false;
  // Set when a fault stopped the operation (the link was lost, the palmtop's drive is
  // full): the files not done are listed even though the operation was cancelled.
  bool stoppedOnFault = false;

  // Adds a full path of `side` to NotCopied.
  void AddNotCopied(std::string_view path, Side side);
};

// A name or path of `side` as the user sees it (palmtop names are OEM).
std::string ShownName(Side side, std::string_view name);
// A name typed by the user (UTF-8) in the form of `side`; nothing when a palmtop name has
// no OEM form.
std::optional<std::string> TypedName(Side side, std::string_view typed);

// Runs a palmtop or drive call with the adapter's own error messages off (the caller words its
// own); the previous reporting state comes back afterwards.
template <typename Call>
auto Quietly(CHPLink& link, Call call) {
  const ReportErrorsOff quiet(link);
  if constexpr (std::is_same_v<decltype(call()), DriveResult>) {
    return call().Ok();  // a drive call: true on success
  } else {
    return call();
  }
}

// Message boxes of the file operations; each keeps the active side.
// A warning (exclamation icon, OK) with string `textId`, "%1" replaced by `arg`.
void WarningBox(ViewServices& view, unsigned textId, std::string_view arg = {}, unsigned captionId = 5);
// OK/Cancel warning; true for Cancel. Answers false at once while the operation is quiet.
bool WarningOkCancel(ViewServices& view, const FileOpContext& op, unsigned textId, std::string_view arg,
                     unsigned captionId = 5);
// Yes/No/Cancel question; answers 0 at once while the operation is quiet.
int QuestionYesNoCancel(ViewServices& view, const FileOpContext& op, unsigned textId, std::string_view arg,
                        unsigned captionId);

}  // namespace vd
