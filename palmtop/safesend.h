// The safe send of a PC file to the palmtop: the one way a palmtop file is written.
//
// The file travels under a temporary name of our own in the destination folder
// (kSendTemporaryName, an 8.3 name no user file takes; a leftover of an earlier send is
// ours and is written over). Only when every block was written and the file closed does
// the temporary file take the final name: a rename, and when the palmtop refuses it
// because the destination exists, a delete of the old destination and the rename again.
// On a failure or a cancel the temporary file is deleted (the link has closed it, trying
// the close twice); an old destination is never touched then, and no partial file stands
// under the final name. When the temporary file cannot be deleted (the line died), the
// result names it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "palmtop/hplink.h"

namespace vd {

inline constexpr char kSendTemporaryName[] = "~VDSEND.$$$";
inline constexpr char kSendSecondTemporaryName[] = "~VDSEND2.$$$";  // for a file of the first name

struct SafeSendResult {
  enum class Step {
    Done,       // sent, the file stands under its final name
    Cancelled,  // the progress window stopped the transfer; nothing replaced
    Transfer,   // the transfer failed; nothing replaced
    Name,       // no old destination, and the palmtop refused the name; nothing written
    Replace,    // the old destination could not be deleted; it is left as it was
    Rename,     // the old destination is gone and the new file could not take its name
  };
  Step step = Step::Done;
  std::int32_t result = LX_OK;  // the link's result of the step that failed
  std::string leftover;         // OEM palmtop path of a temporary file left behind, or empty
};

// The palmtop path of the temporary file for destination `palmtopName` ("C:\DIR\NAME").
std::string SendTemporaryPath(const std::string& palmtopName);

// Sends PC file `pcName` to the palmtop file `palmtopName` (a full OEM path). `progress`
// receives the link's progress messages; `cancelled` tells afterwards whether it stopped
// the transfer. The transfer's own failure is reported by the adapter as its error
// reporting says; the steps around it show no message (the result tells what happened).
SafeSendResult SafeSend(CHPLink& link, const std::string& pcName, const std::string& palmtopName, HWND progress,
                        const std::function<bool()>& cancelled);

// What happened, in words, for the command line and for a message box: empty for Done;
// `shownName` is the destination as the user sees it, `shownLeftover` the leftover's.
std::string SafeSendMessage(const SafeSendResult& r, const std::string& shownName, const std::string& shownLeftover);

}  // namespace vd
