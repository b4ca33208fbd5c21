// view: the viewer's lines of a PC file or of a palmtop file (received into a private
// staging folder first, which is removed afterwards whatever happens).
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/commands.h"
#include "cli/hppath.h"
#include "cli/progress.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "viewer/viewfile.h"

namespace vd::cli {

namespace {

constexpr char kViewUsage[] = "usage: vardel-cli [options] view [--raw] [--page N | --all] PATH\n";

struct ViewOptions {
  bool raw = false;
  bool all = false;
  bool pageGiven = false;
  std::uint64_t page = 0;
  std::string path;
};

// Exactly one path is needed; it may be "-" but may not otherwise begin with a dash. --all and
// --page exclude each other, and pageGiven is kept because an explicit --page 0 looks just like
// the default.
bool ParseViewArgs(const Args& a, ViewOptions& o) {
  bool havePath = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string& arg = a[i];
    if (arg == "--raw") {
      o.raw = true;
    } else if (arg == "--all") {
      o.all = true;
    } else if (arg == "--page" || arg.rfind("--page=", 0) == 0) {
      // Both "--page 3" and "--page=3" are taken. The first form moves i past the number; the 7 is
      // the length of "--page=".
      const std::string value = arg == "--page" ? (i + 1 < a.size() ? a[++i] : "") : arg.substr(7);
      // Eighteen digits fit in 64 bits, so strtoull cannot overflow. The digit test also rejects
      // the signs and spaces that strtoull would accept.
      if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
      o.page = std::strtoull(value.c_str(), nullptr, 10);
      o.pageGiven = true;
    } else if (!havePath && (arg.empty() || arg[0] != '-' || arg == "-")) {
      o.path = arg;
      havePath = true;
    } else {
      return false;
    }
  }
  return havePath && !(o.all && o.pageGiven);
}

// Removes the staging folder when the command ends.
struct StagingFolder {
  // Stays empty for a PC file, and then nothing is removed.
  std::string path;
  ~StagingFolder() {
    if (!path.empty()) RemoveDirTree(path);
  }
};

bool Print(const std::string& text) { return std::fputs(text.c_str(), stdout) >= 0; }

// Prints the lines of page `page`; false when standard output fails.
bool PrintPage(CViewFileDlg& dlg, std::uint64_t page) {
  dlg.ShowPage(page);
  for (const std::string& line : dlg.Lines())
    if (!Print(AnsiToUtf8(line) + "\n")) return false;
  return true;
}

}  // namespace

int CmdView(Session& s, const Args& a) {
  ViewOptions o;
  if (!ParseViewArgs(a, o)) {
    std::fputs(kViewUsage, stderr);
    return kExitUsage;
  }
  // A closed pipe ends the listing instead of the program, so the staging folder goes.
  std::signal(SIGPIPE, SIG_IGN);
  // Declared before staging and so destroyed after it: the folder is removed while the guard is
  // still in place.
  InterruptGuard interrupt;

  StagingFolder staging;
  // hostPath is the file that gets opened, shownPath the name used in messages. They part for a
  // palmtop file, whose messages should not name the staging copy.
  std::string hostPath = o.path;
  std::string shownPath = o.path;
  if (IsPalmtopPath(o.path)) {
    std::string error;
    const auto source = ParsePalmtopPath(o.path, error);
    if (!source) return Fail(error);
    if (source->IsRoot()) return Fail(o.path + " is a drive, not a file");
    shownPath = OemToUtf8(source->Text());
    if (!s.Connect()) return kExitFailed;
    CHPLink& link = s.link();
    HPDirEntry entry{};
    const EntryLookup lookup = FindPalmtopEntry(link, *source, entry);
    if (lookup == EntryLookup::Failed) return kExitFailed;
    if (lookup == EntryLookup::Missing) return Fail("no such file on the palmtop: " + shownPath);
    if (entry.attribute & HP_ATTR_DIRECTORY) return Fail(shownPath + " is a directory");
    // Made only once the entry is known to be a file, so the failures above leave nothing to
    // remove.
    staging.path = MakeStagingDir();
    if (staging.path.empty())
      return Fail("cannot make a staging folder in " + TempBaseDir() + ": " + std::strerror(errno));
    const std::string name = OemToUtf8(source->Name());
    hostPath = staging.path + "/" + name;
    std::int32_t r;
    {
      // The inner block ends the progress display before any message below is printed.
      ProgressWindow progress(link.StatusMessage(), name, entry.size);
      r = link.GetFile(source->Text().c_str(), hostPath.c_str(), progress.hwnd());
    }
    // Tested before the result, so a transfer the user stopped is reported as cancelled and not as
    // a receive error.
    if (Interrupted()) {
      std::fprintf(stderr, "vardel-cli: cancelled\n");
      return kExitCancelled;
    }
    if (r != LX_OK) return Fail("cannot receive " + shownPath + " (" + ResultText(r) + ")");
  }

  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return Fail(shownPath + ": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return Fail(shownPath + " is a directory");
  ViewerFile file = ViewerFile::Open(hostPath);
  if (!file.IsOpen()) return Fail(shownPath + ": " + std::strerror(errno));
  CViewFileDlg dlg(std::move(file), hostPath);
  dlg.OnInitDialog(0, 0);
  // Switched before LastPage is read, so the page number is checked against the view that is
  // printed.
  if (o.raw) dlg.OnAscii(false);

  bool written = true;
  if (o.all) {
    // Pages count from 0 and LastPage is included, so a last page of 2 prints three pages. An
    // interrupt is noticed between pages.
    for (std::uint64_t page = 0; written && page <= dlg.LastPage() && !Interrupted(); ++page)
      written = Print("-- page " + std::to_string(page) + " --\n") && PrintPage(dlg, page);
  } else {
    if (o.page > dlg.LastPage())
      return Fail(shownPath + " has pages 0 to " + std::to_string(dlg.LastPage()) + "; there is no page " +
                  std::to_string(o.page));
    written = PrintPage(dlg, o.page);
  }
  dlg.OnOK();
  // Output is buffered, so a full disk or a closed pipe may show only at the flush.
  if (std::fflush(stdout) != 0) written = false;
  if (Interrupted()) return kExitCancelled;
  return written ? kExitOk : Fail(std::string("cannot write the listing: ") + std::strerror(errno));
}

}  // namespace vd::cli
