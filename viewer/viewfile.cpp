/*
 * Shows a file as pages of hexadecimal and character lines. The dialog holds one page at a time:
 * the scroll and key handlers choose a page number, ShowAndFollow moves the scroll position along
 * with it, and ShowPage reads the bytes through ViewerFile and has FormatViewLine format them.
 * OnInitDialog must run before the handlers, since it finds the last page that bounds them.
 */
#include "viewer/viewfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/codepage.h"
#include "platform/dospath.h"
#include "platform/winmsg.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace vd {

// Pages count from 0. An exact multiple of the page size would otherwise lead to an empty page:
// three full pages give 3 - 1 = 2, one byte more gives 3, and an empty file gives 0.
std::uint64_t LastViewPage(std::uint64_t length) {
  std::uint64_t last = length / kViewPageBytes;
  if (length >= kViewPageBytes && length % kViewPageBytes == 0) --last;
  return last;
}

std::string FormatViewLine(std::uint64_t offset, std::string_view bytes, bool convert) {
  if (bytes.size() > kViewLineBytes) bytes = bytes.substr(0, kViewLineBytes);
  char buf[32];
  // At least five digits: offset 0x1F0 gives "001F0 - ", and an offset beyond five digits widens
  // the line.
  std::snprintf(buf, sizeof buf, "%05llX - ", static_cast<unsigned long long>(offset));
  std::string line = buf;
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    line += buf;
  }
  // A short line is padded so that its characters start in the same column as those of a full
  // line.
  if (line.size() < kViewCharColumn) line.resize(kViewCharColumn, ' ');
  const std::string shown = convert ? OemToAnsi(bytes) : std::string(bytes);
  // `c` is unsigned, so bytes from 0x80 up are kept and only codes below 0x20 become blanks.
  for (unsigned char c : shown) line += c < 0x20 ? ' ' : static_cast<char>(c);
  return line;
}

// A failed open still gives a ViewerFile; its length is 0 and its reads return nothing, so the
// dialog shows no lines.
ViewerFile ViewerFile::Open(const std::string& hostPath) {
  return ViewerFile(UniqueFd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC)));
}

std::uint64_t ViewerFile::Length() {
  if (!fd_) return 0;
  const off_t end = ::lseek(fd_.Get(), 0, SEEK_END);
  ::lseek(fd_.Get(), 0, SEEK_SET);
  return end > 0 ? static_cast<std::uint64_t>(end) : 0;
}

std::size_t ViewerFile::ReadAt(std::uint64_t offset, char* out, std::size_t count) {
  if (!fd_ || ::lseek(fd_.Get(), static_cast<off_t>(offset), SEEK_SET) < 0) return 0;
  const long n = ReadFull(fd_.Get(), out, count);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

CViewFileDlg::CViewFileDlg(ViewerFile file, std::string name) : file_(std::move(file)), name_(std::move(name)) {}

void CViewFileDlg::OnInitDialog(int listWidth, int listHeight) {
  const res::DialogResource* resource = res::FindDialog(res::IDD_VIEW_FILE);
  caption_ = LastComponent(name_ + " " + std::string(resource ? resource->caption : "View"));

  currentPage_ = 0;
  lastPage_ = LastViewPage(file_.Length());
  scrollPos_ = 0;

  font_ = LOGFONT{};
  font_.faceName = "Courier New";
  font_.fixedPitch = true;
  font_.weight = 400;
  // Integer division rounds the character cell down, so the full grid of lines and columns stays
  // within the list.
  font_.height = listHeight / kViewListLines;
  font_.width = listWidth / kViewListColumns;

  convert_ = true;
  ShowPage(0);
}

// Neither checks the range of `page` nor moves scrollPos_: callers keep the page at or below
// lastPage_.
void CViewFileDlg::ShowPage(std::uint64_t page) {
  char data[kViewPageBytes];
  const std::size_t n = file_.ReadAt(page * kViewPageBytes, data, kViewPageBytes);
  shortRead_ = n < kViewPageBytes;
  currentPage_ = page;
  lines_.clear();
  for (std::size_t k = 0; k < n; k += kViewLineBytes) {
    const std::size_t count = n - k < kViewLineBytes ? n - k : kViewLineBytes;
    lines_.push_back(FormatViewLine(page * kViewPageBytes + k, std::string_view(data + k, count), convert_));
  }
}

void CViewFileDlg::ShowAndFollow(std::uint64_t page) {
  ShowPage(page);
  scrollPos_ = currentPage_;
}

void CViewFileDlg::OnVScroll(UINT code, std::uint64_t thumb, bool listVisible) {
  if (!listVisible) return;
  switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
      // A line step also moves a whole page, the unit the scroll position counts in.
      if (currentPage_ > 0) ShowAndFollow(currentPage_ - 1);
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      if (currentPage_ < lastPage_) ShowAndFollow(currentPage_ + 1);
      break;
    case SB_THUMBPOSITION:
      ShowAndFollow(thumb > lastPage_ ? lastPage_ : thumb);
      break;
    default:
      break;
  }
}

// The answers are those of WM_VKEYTOITEM: -2 means the key is dealt with, even at the first or
// last page where nothing moves, and -1 leaves it to the list box.
int CViewFileDlg::OnVKeyToItem(UINT vkey) {
  switch (vkey) {
    case VK_PRIOR:
      if (currentPage_ > 0) ShowAndFollow(currentPage_ - 1);
      return -2;
    case VK_NEXT:
      if (currentPage_ < lastPage_) ShowAndFollow(currentPage_ + 1);
      return -2;
    case VK_END:
      if (currentPage_ != lastPage_) ShowAndFollow(lastPage_);
      return -2;
    case VK_HOME:
      if (currentPage_ != 0) ShowAndFollow(0);
      return -2;
    default:
      return -1;
  }
}

void CViewFileDlg::OnAscii(bool checked) {
  convert_ = checked;
  ShowPage(currentPage_);
}

}  // namespace vd
