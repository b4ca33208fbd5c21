// get and put: one file between the PC and the palmtop, with progress on a terminal and
// Ctrl+C through the link's cancel path (cli/progress.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "cli/hppath.h"
#include "cli/progress.h"
#include "palmtop/safesend.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/shortname.h"

namespace vd::cli {

namespace {

// Copies one file in either direction, and in both finishes the checks that need no palmtop before
// connecting. CmdGet looks up the source entry, receives into a temporary PC file and renames that
// over the target. CmdPut settles the palmtop name first, asking the link which names are taken,
// and leaves the temporary name and the replacing to SafeSend. In both, the progress window lives
// in an inner block, so it is gone before the outcome is printed.
bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Used for the error text: "a.txt" gives ".", "/a.txt" gives "/" and "/tmp/a.txt" gives "/tmp".
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Trailing slashes are dropped first, so "docs/a/" gives "a" and not an empty name. "/" alone does
// give an empty name.
std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

int CmdGet(Session& s, const Args& a) {
  if (a.empty() || a.size() > 2) {
    std::fprintf(stderr, "usage: vardel-cli [options] get PALMTOP-PATH [PC-PATH]\n");
    return kExitUsage;
  }
  std::string error;
  const auto source = ParsePalmtopPath(a[0], error);
  if (!source) return Fail(error);
  // A root has no file name to look up or to give the PC file.
  if (source->IsRoot()) return Fail(a[0] + " is a drive, not a file");
  const std::string shownName = OemToUtf8(source->Name());
  std::string destination = a.size() == 2 ? a[1] : shownName;
  // An existing folder receives the file under its palmtop name: C:\A.TXT fetched to /tmp becomes
  // /tmp/A.TXT. Any other path is taken as the file's own name.
  if (IsDirectory(destination)) destination += "/" + shownName;

  if (!s.Connect()) return kExitFailed;
  CHPLink& link = s.link();
  HPDirEntry entry{};
  const EntryLookup lookup = FindPalmtopEntry(link, *source, entry);
  if (lookup == EntryLookup::Failed) return kExitFailed;
  if (lookup == EntryLookup::Missing) return Fail("no such file on the palmtop: " + OemToUtf8(source->Text()));
  if (entry.attribute & HP_ATTR_DIRECTORY) return Fail(OemToUtf8(source->Text()) + " is a directory");

  // Ctrl+C from here on goes through the link's cancel path, so the temporary file is
  // always removed again.
  InterruptGuard interrupt;
  // The new file keeps the old one's permissions; a symbolic link is written through.
  const std::optional<HostReplacement> replacement = MakeHostReplacement(destination);
  // An empty name stands for both failures, no replacement at all and one without a temporary
  // file, so a single test covers them.
  const std::string temporary = replacement ? replacement->temporary : std::string();
  if (temporary.empty())
    return Fail("cannot create a file in " + DirectoryOf(destination) + ": " + std::strerror(errno));
  std::int32_t r;
  bool cancelled;
  {
    ProgressWindow progress(link.StatusMessage(), shownName, entry.size);
    r = link.GetFile(source->Text().c_str(), temporary.c_str(), progress.hwnd());
    // Read right after the transfer and kept, so that the progress display and the cleanup below
    // act on the same answer.
    cancelled = Interrupted();
    if (r == LX_OK && !cancelled) progress.Finish();
  }
  // Ctrl+C discards the temporary file even when the transfer itself returned LX_OK; the
  // destination has not been touched up to here.
  if (r != LX_OK || cancelled) {
    ::unlink(temporary.c_str());
    if (r != LX_OK) return Fail("cannot copy " + OemToUtf8(source->Text()) + ": " + ResultText(r));
    std::fprintf(stderr, "vardel-cli: cancelled; %s was not written\n", destination.c_str());
    return kExitCancelled;
  }
  // The rename swaps the complete file in as one step, so a reader of the target finds either the
  // old contents or the new. It goes to `target`, which can differ from the path given when that
  // is a symbolic link.
  if (::rename(temporary.c_str(), replacement->target.c_str()) != 0) {
    // Saved first, because the unlink may overwrite errno before the message is made.
    const int e = errno;
    ::unlink(temporary.c_str());
    return Fail("cannot write " + destination + ": " + std::strerror(e));
  }
  return kExitOk;
}

int CmdPut(Session& s, const Args& a) {
  if (a.empty() || a.size() > 2) {
    std::fprintf(stderr, "usage: vardel-cli [options] put PC-PATH [PALMTOP-PATH]\n");
    return kExitUsage;
  }
  const std::string& source = a[0];
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file passes the next test as well.
  if (::stat(source.c_str(), &st) != 0) return Fail(source + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Fail(source + " is not a file");
  if (::access(source.c_str(), R_OK) != 0) return Fail(source + ": " + std::strerror(errno));

  std::string error;
  // Without a second argument the file goes to the root of C:, which counts as a directory below.
  const auto given = ParsePalmtopPath(a.size() == 2 ? a[1] : "C:\\", error);
  if (!given) return Fail(error);
  if (const std::string bad = InvalidComponent(*given); !bad.empty())
    return Fail("not a valid palmtop name: \"" + OemToUtf8(bad) + "\"");
  if (!s.Connect()) return kExitFailed;
  CHPLink& link = s.link();

  // A destination that is a drive or a directory receives the file under its own name.
  bool intoDirectory = given->IsRoot() || (a.size() == 2 && (a[1].back() == '\\' || a[1].back() == '/'));
  HPDirEntry entry{};
  // A root or a trailing separator already says directory and needs no lookup. Otherwise only an
  // entry found with the directory attribute does; a missing one means the path names the new file
  // itself.
  if (!intoDirectory) {
    const EntryLookup lookup = FindPalmtopEntry(link, *given, entry);
    if (lookup == EntryLookup::Failed) return kExitFailed;
    intoDirectory = lookup == EntryLookup::Found && (entry.attribute & HP_ATTR_DIRECTORY) != 0;
  }
  DosPath destination = *given;
  if (intoDirectory) {
    // A name without an 8.3 form travels under its short name, unique in the folder.
    const std::string base = BaseName(source);
    // The callback can only answer "taken" or "free", so a failed lookup is remembered here. After
    // the first failure it answers "free" without asking the link again, which lets the search
    // end.
    std::int32_t lookFailure = LX_OK;
    const std::optional<std::string> name = PalmtopShortName(base, [&](const std::string& candidate) {
      if (lookFailure != LX_OK) return false;
      const std::int32_t r = link.LookUp(given->Child(candidate).Text().c_str());
      // LX_NO_MORE_ENTRIES is the normal answer for a free name, not a failure.
      if (r != LX_OK && r != LX_NO_MORE_ENTRIES) lookFailure = r;
      return r == LX_OK;
    });
    // Tested before `name`, since after a failure the name may have been accepted without a real
    // lookup.
    if (lookFailure != LX_OK)
      return Fail("cannot look at the palmtop folder " + OemToUtf8(given->Text()) + ": " + ResultText(lookFailure));
    if (!name) return Fail("no palmtop name can be made of \"" + base + "\"");
    destination = given->Child(*name);
  }

  // The file travels under a temporary name and replaces the destination only when complete.
  SafeSendResult sent;
  {
    InterruptGuard interrupt;
    ProgressWindow progress(link.StatusMessage(), BaseName(source), static_cast<std::uint64_t>(st.st_size));
    link.SetReportErrors(false);
    sent = SafeSend(link, source, destination.Text(), progress.hwnd(), [] { return Interrupted(); });
    if (sent.step == SafeSendResult::Step::Done) progress.Finish();
  }
  if (sent.step == SafeSendResult::Step::Done) {
    // A file that travelled under another name than its own says so.
    const std::string sentAs = OemToUtf8(destination.Name());
    // The comparison is exact, so a change of case alone is reported too. With a destination file
    // name given by the user nothing is printed.
    if (intoDirectory && sentAs != BaseName(source)) std::printf("sent as %s\n", sentAs.c_str());
    return kExitOk;
  }
  // Here it is the PC file that could not be opened, although it passed the earlier access check,
  // so the message names the source and not the palmtop path.
  if (sent.step == SafeSendResult::Step::Transfer && sent.result == LX_PC_OPEN_FAILED)
    return Fail("cannot read " + source);
  // The value Fail returns is not used, because a cancelled send has an exit status of its own.
  Fail(SafeSendMessage(sent, OemToUtf8(destination.Text()), OemToUtf8(sent.leftover)));
  return sent.step == SafeSendResult::Step::Cancelled ? kExitCancelled : kExitFailed;
}

}  // namespace vd::cli
