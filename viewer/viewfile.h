// The file viewer (dialog 115 "View"): one file as a paged hexadecimal dump, 128 bytes a
// page and 8 bytes a line, each line with its offset, the bytes in hexadecimal and the
// bytes as characters. Only the page shown is ever read, so a file of any size opens at
// once. The Qt dialog (ui/viewer/) shows what this class holds: the list box lines, the
// scroll bar's range and position, the state of "ASCII" and the list box font.
//
// Offsets, pages and lengths are 64-bit: files over 4 GiB show their true offsets. An
// offset of more than seven hexadecimal digits (from 256 MiB on) makes the line longer
// than 42 characters and moves its character column to the right of column 34.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fd.h"
#include "platform/surface.h"
#include "platform/types.h"

namespace vd {

inline constexpr unsigned kViewPageBytes = 128;
inline constexpr unsigned kViewLineBytes = 8;
inline constexpr int kViewListLines = 16;    // lines of the list box
inline constexpr int kViewListColumns = 43;  // characters of a list box line
inline constexpr std::size_t kViewCharColumn = 34;

// The index of the last page of a file of `length` bytes (an empty file has page 0).
std::uint64_t LastViewPage(std::uint64_t length);

// One line of the dump as the list box holds it, in the ANSI character set: the offset as
// "%05lX - ", "%02X " for each byte, spaces up to column 34, then each byte as a
// character (a byte below 0x20 as a space). With `convert` the bytes are first turned from
// the OEM into the ANSI character set. `bytes` holds at most 8 bytes.
std::string FormatViewLine(std::uint64_t offset, std::string_view bytes, bool convert);

// A file opened for reading, handed to the viewer, which closes it when it ends.
class ViewerFile {
 public:
  ViewerFile() = default;
  explicit ViewerFile(UniqueFd fd) : fd_(std::move(fd)) {}

  // Opens a host file for reading; the result is not open (errno set) on failure.
  static ViewerFile Open(const std::string& hostPath);

  bool IsOpen() const { return fd_.Valid(); }
  void Close() { fd_.Close(); }
  // The length (seek to the end, then back to the start); 0 when it cannot be had.
  std::uint64_t Length();
  // Seeks to `offset` and reads up to `count` bytes into `out`; the bytes read (fewer at
  // the end of the file, 0 on a read error).
  std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t count);

 private:
  UniqueFd fd_;
};

class CViewFileDlg {
 public:
  // `name` is the file's name or path (ANSI), used for the caption.
  CViewFileDlg(ViewerFile file, std::string name);

  // Caption, page 0, the scroll range and the font for a list box of this window size
  // (pixels); "ASCII" checked, page 0 shown.
  void OnInitDialog(int listWidth, int listHeight);

  void ShowPage(std::uint64_t page);
  // WM_VSCROLL from the scroll bar (code SB_*, thumb position for SB_THUMBPOSITION); only
  // acted on while the list box is visible.
  void OnVScroll(UINT code, std::uint64_t thumb, bool listVisible = true);
  // WM_VKEYTOITEM from the list box: -2 when the key was handled here (Page Up, Page Down,
  // End, Home), -1 for the list box's own processing.
  int OnVKeyToItem(UINT vkey);
  // Command 155: the new check state of "ASCII".
  void OnAscii(bool checked);
  // OK, Escape and closing: the file is closed.
  void OnOK() { file_.Close(); }
  void OnCancel() { file_.Close(); }

  const std::string& Caption() const { return caption_; }
  const std::vector<std::string>& Lines() const { return lines_; }  // the list box
  std::uint64_t CurrentPage() const { return currentPage_; }
  std::uint64_t LastPage() const { return lastPage_; }
  std::uint64_t ScrollPos() const { return scrollPos_; }  // range 0 .. LastPage()
  bool Convert() const { return convert_; }               // "ASCII" checked
  bool ShortRead() const { return shortRead_; }
  const LOGFONT& Font() const { return font_; }
  bool FileOpen() const { return file_.IsOpen(); }
  static constexpr unsigned kHelpTopic = 32775;

 private:
  void ShowAndFollow(std::uint64_t page);

  ViewerFile file_;
  std::string name_;
  std::string caption_;
  bool convert_ = true;
  bool shortRead_ = false;
  std::uint64_t currentPage_ = 0;
  std::uint64_t lastPage_ = 0;
  std::uint64_t scrollPos_ = 0;
  LOGFONT font_;
  std::vector<std::string> lines_;
};

}  // namespace vd
