#include "palmtop/safesend.h"

#include <string_view>

#include "platform/codepage.h"

namespace vd {

namespace {

// Runs `f` with the adapter's error reporting off.
template <typename F>
std::int32_t Quietly(CHPLink& link, F f) {
  const bool report = link.GetReportErrors();
  link.SetReportErrors(false);
  const std::int32_t r = f();
  link.SetReportErrors(report);
  return r;
}

// Deletes the temporary file; true when it is gone (or was never created).
bool Discard(CHPLink& link, const std::string& temporary) {
  const std::int32_t r = Quietly(link, [&] { return link.DeleteFile(temporary.c_str()); });
  if (r == LX_OK) return true;
  // A refused delete: the file may never have been created.
  return !CHPLink::IsLinkLost(r) && link.LookUp(temporary.c_str()) == LX_NO_MORE_ENTRIES;
}

std::int32_t Rename(CHPLink& link, const std::string& from, const std::string& to) {
  HPRenameArgs names{from.c_str(), to.c_str()};
  return Quietly(link, [&] { return link.Rename(names); });
}

}  // namespace

std::string SendTemporaryPath(const std::string& palmtopName) {
  const std::size_t cut = palmtopName.find_last_of("\\:");
  std::string folder = cut == std::string::npos ? std::string() : palmtopName.substr(0, cut + 1);
  if (!folder.empty() && folder.back() == ':') folder += '\\';
  // A file that itself bears the temporary name travels under a second one.
  const std::string_view name = std::string_view(palmtopName).substr(cut == std::string::npos ? 0 : cut + 1);
  return folder + (EqualsIgnoreAsciiCase(name, kSendTemporaryName) ? kSendSecondTemporaryName : kSendTemporaryName);
}

SafeSendResult SafeSend(CHPLink& link, const std::string& pcName, const std::string& palmtopName, HWND progress,
                        const std::function<bool()>& cancelled) {
  SafeSendResult out;
  const std::string temporary = SendTemporaryPath(palmtopName);
  out.result = link.PutFile(pcName.c_str(), temporary.c_str(), progress);
  const bool stopped = out.result == LX_OK && cancelled && cancelled();
  if (out.result != LX_OK || stopped) {
    out.step = stopped ? SafeSendResult::Step::Cancelled : SafeSendResult::Step::Transfer;
    // Over a dead line nothing can be deleted. A PC file that failed in the middle of its
    // reading has left a part on the palmtop too, so the temporary file is always looked
    // after (a file never created is no leftover).
    if (CHPLink::IsLinkLost(out.result) || !Discard(link, temporary)) out.leftover = temporary;
    return out;
  }
  // A palmtop refuses to rename onto an existing file: then the old one goes first.
  out.result = Rename(link, temporary, palmtopName);
  if (out.result == LX_OK) return out;
  if (!CHPLink::IsLinkLost(out.result)) {
    const std::int32_t renamed = out.result;
    out.result = Quietly(link, [&] { return link.DeleteFile(palmtopName.c_str()); });
    if (out.result != LX_OK) {
      // Without an old file to delete, the palmtop refused the name itself.
      if (link.LookUp(palmtopName.c_str()) == LX_NO_MORE_ENTRIES) {
        out.step = SafeSendResult::Step::Name;
        out.result = renamed;
      } else {
        out.step = SafeSendResult::Step::Replace;
      }
      if (!Discard(link, temporary)) out.leftover = temporary;
      return out;
    }
    out.result = Rename(link, temporary, palmtopName);
    if (out.result == LX_OK) return out;
  }
  out.step = SafeSendResult::Step::Rename;
  out.leftover = temporary;
  return out;
}

std::string SafeSendMessage(const SafeSendResult& r, const std::string& shownName, const std::string& shownLeftover) {
  std::string text;
  const std::string why = " (" + ResultInWords(r.result) + ")";
  switch (r.step) {
    case SafeSendResult::Step::Done:
      return {};
    case SafeSendResult::Step::Cancelled:
      text = "cancelled; " + shownName + " was not written";
      break;
    case SafeSendResult::Step::Transfer:
      text = "cannot send " + shownName + why + "; nothing was replaced";
      break;
    case SafeSendResult::Step::Replace:
      text = "cannot replace " + shownName + ": the old file cannot be deleted" + why + "; it is left as it was";
      break;
    case SafeSendResult::Step::Name:
      text = "cannot send " + shownName + ": the palmtop refused to give the new file that name" + why;
      break;
    case SafeSendResult::Step::Rename:
      text = "cannot give the new file the name " + shownName + why;
      break;
  }
  if (!r.leftover.empty()) text += "; the temporary file " + shownLeftover + " was left on the palmtop";
  return text;
}

}  // namespace vd
