/*
 * Runs the commands that ask the palmtop something or change its directories, without moving file
 * contents. A path command first checks the argument count, then turns its text into a DosPath,
 * and only then calls Session::Connect, so a mistyped line is refused before the link is used.
 * Results go to standard output; failures go through Fail, which prints the reason and gives the
 * exit status. When del, md, rd or ren is refused, the Why functions look at the palmtop again
 * over the same link to find a reason the result code alone does not give.
 */
#include "cli/commands.h"

#include <cstdio>
#include <cstring>

#include "app/mainapp.h"
#include "cli/hppath.h"
#include "palmtop/detect.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/fileentry.h"
#include "view/pattern.h"

namespace vd::cli {

namespace {

int Usage(const char* text) {
  std::fprintf(stderr, "usage: vardel-cli [--port N | --device PATH] [--speed N] %s\n", text);
  return kExitUsage;
}

// DosPath and directory entries hold OEM bytes, so a palmtop name passes through here before it is
// put into a message.
std::string Shown(const std::string& oem) { return OemToUtf8(oem); }

// Parses a palmtop path argument and checks its names; prints the reason and returns
// false when it is unusable.
bool Parse(const std::string& text, DosPath& out) {
  // ParsePalmtopPath settles character set, drive and length; InvalidComponent then settles the
  // names. `out` is written only when both pass, and since the reason is already printed, callers
  // just return kExitFailed.
  std::string error;
  const auto parsed = ParsePalmtopPath(text, error);
  if (!parsed) {
    Fail(error);
    return false;
  }
  if (const std::string bad = InvalidComponent(*parsed); !bad.empty()) {
    Fail("not a valid palmtop name: \"" + Shown(bad) + "\" (8.3 names without blanks or = , ; : + [ ] * ?)");
    return false;
  }
  out = *parsed;
  return true;
}

// What the palmtop shows at `path` after a refused or unconfirmed command.
struct Seen {
  std::int32_t result;  // LX_OK: there; LX_NO_MORE_ENTRIES: not there; else unknown
  HPDirEntry entry{};
  bool There() const { return result == LX_OK; }
  bool Folder() const { return There() && (entry.attribute & HP_ATTR_DIRECTORY); }
};

Seen Look(CHPLink& link, const DosPath& path) {
  Seen seen{LX_NO_MORE_ENTRIES};
  seen.result = link.LookUp(path.CStr(), &seen.entry);
  return seen;
}

// Whether the folder `path` holds entries other than "." and "..".
bool HasEntries(CHPLink& link, const DosPath& path) {
  // FindFirst takes no path, so ChangeDir has to come first. The loop reads to the end of the
  // listing even after a real entry was seen. A folder that cannot be opened counts as without
  // entries, which leaves WhyRemoveDir with its general message.
  bool any = false;
  if (link.ChangeDir(path.CStr()) != LX_OK || link.FindFirst() != LX_OK) return false;
  HPDirEntry e{};
  while (link.FindNext(e) == LX_OK) {
    const std::string_view name(e.name, strnlen(e.name, sizeof e.name));
    any = any || (name != "." && name != "..");
  }
  return any;
}

// The reason a palmtop command failed, in words: what the palmtop shows, looked at after
// a refusal; the link's own words when the palmtop could not be asked.
std::string WhyDelete(CHPLink& link, const DosPath& path, std::int32_t r) {
  // Over a lost link no lookup can be answered, so the first result is all there is to tell.
  if (CHPLink::IsLinkLost(r)) return ResultText(r);
  const Seen seen = Look(link, path);
  if (seen.result == LX_NO_MORE_ENTRIES) return "no such file on the palmtop: " + Shown(path.Text());
  if (seen.Folder()) return Shown(path.Text()) + " is a folder, not a file (use rd)";
  if (seen.There() && (seen.entry.attribute & HP_ATTR_READONLY)) return Shown(path.Text()) + " is read-only";
  // Also reached when the lookup itself failed; the code shown is the one of the refused command,
  // not of the lookup.
  return "cannot delete " + Shown(path.Text()) + " (" + ResultText(r) + ")";
}

std::string WhyMakeDir(CHPLink& link, const DosPath& path, std::int32_t r) {
  if (CHPLink::IsLinkLost(r)) return ResultText(r);
  if (Look(link, path).There()) return "already exists: " + Shown(path.Text());
  // With "md C:\A\B" and no C:\A, the parent is the folder to name. For "md C:\B" the parent is
  // the root, which has no directory entry to look up, so the check is skipped.
  const DosPath parent = path.Parent();
  if (!parent.IsRoot() && Look(link, parent).result == LX_NO_MORE_ENTRIES)
    return "no such folder on the palmtop: " + Shown(parent.Text());
  return "cannot make folder " + Shown(path.Text()) + " (" + ResultText(r) + ")";
}

std::string WhyRemoveDir(CHPLink& link, const DosPath& path, std::int32_t r) {
  if (CHPLink::IsLinkLost(r)) return ResultText(r);
  const Seen seen = Look(link, path);
  if (seen.result == LX_NO_MORE_ENTRIES) return "no such folder on the palmtop: " + Shown(path.Text());
  if (seen.There() && !seen.Folder()) return Shown(path.Text()) + " is a file, not a folder (use del)";
  if (seen.Folder() && HasEntries(link, path)) return "folder is not empty: " + Shown(path.Text());
  return "cannot remove folder " + Shown(path.Text()) + " (" + ResultText(r) + ")";
}

std::string WhyRename(CHPLink& link, const DosPath& from, const DosPath& to, std::int32_t r) {
  if (CHPLink::IsLinkLost(r)) return ResultText(r);
  // The old name is checked before the new one, so when both would explain the refusal the missing
  // source is reported.
  if (Look(link, from).result == LX_NO_MORE_ENTRIES) return "no such file on the palmtop: " + Shown(from.Text());
  if (Look(link, to).There()) return "already exists: " + Shown(to.Text());
  return "cannot rename " + Shown(from.Text()) + " to " + Shown(to.Text()) + " (" + ResultText(r) + ")";
}

// Runs a one-path command: parse, connect, issue; a failure is told in words.
int OnePath(Session& s, const Args& a, const char* usage, std::int32_t (CHPLink::*method)(const char*),
            std::string (*why)(CHPLink&, const DosPath&, std::int32_t)) {
  // `method` issues the command and `why` words its refusal; del, md and rd differ only in these
  // two and the usage text. Everything that can be refused from the text alone is refused before
  // Connect.
  if (a.size() != 1) return Usage(usage);
  DosPath path;
  if (!Parse(a[0], path)) return kExitFailed;
  if (path.IsRoot()) return Fail("a drive's root cannot be changed");
  if (!s.Connect()) return kExitFailed;
  CHPLink& link = s.link();
  link.SetReportErrors(false);
  const std::int32_t r = (link.*method)(path.CStr());
  if (r != LX_OK) return Fail(why(link, path, r));
  return kExitOk;
}

}  // namespace

std::string ResultText(std::int32_t result) { return ResultInWords(result); }

std::string InvalidComponent(const DosPath& path) {
  for (const std::string_view part : path.Components()) {
    // The first dot splits name and extension. "README.TXT" has its dot at 6 and 10 - 6 - 1 = 3,
    // which fits; "INDEX.HTML" gives 10 - 5 - 1 = 4 and is refused; ".RC" fails with its dot at 0.
    // A later dot counts as part of the extension here.
    const std::size_t dot = part.find('.');
    const bool shape =
        dot == std::string_view::npos ? part.size() <= 8 : dot >= 1 && dot <= 8 && part.size() - dot - 1 <= 3;
    // "." and ".." would fail the shape test because their first dot is at 0, so they are let
    // through by name.
    if (part != "." && part != ".." && (!IsValidFileName(part) || !shape)) return std::string(part);
  }
  return {};
}

std::string EntryLine(const HPDirEntry& e, const std::string& dateFormat) {
  const std::string name(e.name, strnlen(e.name, sizeof e.name));
  const FileEntry entry(name, e.date, e.time, static_cast<std::int32_t>(e.size), static_cast<std::int16_t>(e.attribute),
                        true);
  // Converted after formatting, since an OEM character is one byte but can take several in UTF-8,
  // which would upset columns counted in bytes.
  std::string line = OemToUtf8(FormatEntryLine(entry, dateFormat));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

EntryLookup FindPalmtopEntry(CHPLink& link, const DosPath& path, HPDirEntry& found) {
  // A directory that is not there is no error here; the caller words its own message.
  const std::int32_t r = link.LookUp(path.CStr(), &found);
  if (r == LX_OK) return EntryLookup::Found;
  if (r == LX_NO_MORE_ENTRIES) return EntryLookup::Missing;
  Fail("cannot read the folder " + Shown(path.Parent().Text()) + " on the palmtop: " + ResultText(r));
  return EntryLookup::Failed;
}

int CmdProbe(Session& s, const Args& a) {
  if (!a.empty()) return Usage("probe");
  const LinkOptions& o = s.options();
  if (!s.PortUsable(o.port)) return kExitFailed;
  if (!s.link().Probe(MakePortAndSpeed(static_cast<unsigned>(o.port), o.speed))) {
    s.ExplainNoPalmtop(o.port, o.speed);
    return kExitFailed;
  }
  std::printf("%s %s %u\n", std::string(res::LoadString(res::IDS_HP_DETECTED)).c_str(), s.PortName(o.port).c_str(),
              o.speed);
  return kExitOk;
}

int CmdDetect(Session& s, const Args& a) {
  if (!a.empty()) return Usage("detect");
  const LinkOptions& o = s.options();
  // A port chosen with --port or --device limits the search to that one. The speed option is not
  // read here, so it does not narrow the search.
  const std::vector<int> ports = o.portGiven ? AvailablePorts(o.port, o.port) : AvailablePorts();
  if (ports.empty()) {
    if (o.portGiven) {
      s.PortUsable(o.port);  // tells why the port cannot be used
      return kExitFailed;
    }
    return Fail("none of COM1 to COM4 can be opened");
  }
  // This resource text is used as a printf format: it must take the port as int and the speed as
  // unsigned, in that order.
  const std::string testing(res::LoadString(res::IDS_TESTING_PORT));
  const std::uint32_t found = DetectPalmtop(s.link(), ports,
                                            [&](int port, unsigned speed) {
                                              std::fprintf(stderr, testing.c_str(), port, speed);
                                              std::fputc('\n', stderr);
                                            },
                                            {});
  if (found == 0) {
    std::fprintf(stderr, "%s\n", std::string(res::LoadString(res::IDS_NO_HP_DETECTED)).c_str());
    return kExitFailed;
  }
  // Progress and this message go to standard error, so standard output carries a single line such
  // as "COM1 19200" that a script can read.
  std::fprintf(stderr, "%s\n", std::string(res::LoadString(res::IDS_HP_DETECTED)).c_str());
  std::printf("COM%u %u\n", PortOf(found), SpeedOf(found));
  return kExitOk;
}

int CmdDrives(Session& s, const Args& a) {
  if (!a.empty()) return Usage("drives");
  if (!s.Connect()) return kExitFailed;
  // The link copies the whole reply into the buffer: room for the longest one, and a NUL.
  char letters[kHpDriveListBufferSize] = {};
  s.link().SetReportErrors(false);
  const std::int32_t r = s.link().GetDriveList(letters);
  if (r != LX_OK) return Fail("cannot read the drive list: " + ResultText(r));
  for (const char* p = letters; *p; ++p) std::printf("%c:\n", *p);
  return kExitOk;
}

int CmdFree(Session& s, const Args& a) {
  if (a.size() > 1) return Usage("free [D:]");
  DosPath drive;
  if (!Parse(a.empty() ? "C:" : a[0], drive)) return kExitFailed;
  if (!drive.IsRoot()) return Usage("free [D:]");
  if (!s.Connect()) return kExitFailed;
  HPDiskFree free{};
  s.link().SetReportErrors(false);
  // GetDiskFree takes no drive, so the drive is selected first; `r` keeps the code of the first
  // step that failed.
  std::int32_t r = s.link().SelectDrive(drive.DriveNumber());
  if (r == LX_OK) r = s.link().GetDiskFree(free);
  if (r != LX_OK) return Fail(std::string("cannot read the free space of ") + drive.Drive() + ": " + ResultText(r));
  std::printf("%c: %lu bytes free\n", drive.Drive(), static_cast<unsigned long>(free.freeBytes));
  return kExitOk;
}

int CmdDir(Session& s, const Args& a) {
  if (a.size() > 1) return Usage("dir [PATH]");
  DosPath dir;
  if (!Parse(a.empty() ? "C:\\" : a[0], dir)) return kExitFailed;
  if (!s.Connect()) return kExitFailed;
  CHPLink& link = s.link();
  link.SetReportErrors(false);  // the failure is told in words below
  std::int32_t r = link.SelectDrive(dir.DriveNumber());
  if (r == LX_OK) r = link.ChangeDir(dir.Text().c_str());
  if (r == LX_OK) r = link.FindFirst();
  if (r != LX_OK) return Fail("cannot list " + Shown(dir.Text()) + ": " + ResultText(r));
  const std::string dateFormat = ReadDateFormat(IniFilePath());
  HPDirEntry e{};
  // Only the palmtop's end answer ends the listing; a broken-off listing is an error.
  while ((r = link.FindNext(e)) == LX_OK)
    if (std::string_view(e.name, strnlen(e.name, sizeof e.name)) != ".")  // the folder itself
      std::printf("%s\n", EntryLine(e, dateFormat).c_str());
  link.FindClose();
  if (r != LX_NO_MORE_ENTRIES) {
    // Flushed so the lines listed so far come out before the error text when both streams go to
    // the same place.
    std::fflush(stdout);
    return Fail("the listing of " + Shown(dir.Text()) + " is incomplete: " + ResultText(r));
  }
  return kExitOk;
}

int CmdDelete(Session& s, const Args& a) { return OnePath(s, a, "del PATH", &CHPLink::DeleteFile, WhyDelete); }
int CmdMakeDir(Session& s, const Args& a) { return OnePath(s, a, "md PATH", &CHPLink::MakeDir, WhyMakeDir); }
int CmdRemoveDir(Session& s, const Args& a) { return OnePath(s, a, "rd PATH", &CHPLink::RemoveDir, WhyRemoveDir); }

int CmdRename(Session& s, const Args& a) {
  if (a.size() != 2) return Usage("ren OLD NEW");
  DosPath from, to;
  if (!Parse(a[0], from)) return kExitFailed;
  // "ren C:\DOCS\A.TXT b.txt" keeps the folder and gives C:\DOCS\B.TXT; a new name with a
  // separator is a full path, so "\B.TXT" means C:\B.TXT.
  if (a[1].find_first_of(":\\/") != std::string::npos) {
    if (!Parse(a[1], to)) return kExitFailed;
  } else {  // a bare new name stays in the old name's directory
    // This name does not pass through ParsePalmtopPath, so its conversion and upper-casing are
    // done here.
    const std::optional<std::string> name = Utf8ToOem(a[1]);
    if (!name) return Fail(NoOemFormMessage(a[1]));
    to = from.Parent().Child(AsciiUpperCopy(*name));
  }
  if (from.IsRoot() || to.IsRoot()) return Fail("a drive's root cannot be renamed");
  // A bare new name has not been checked yet; for one that went through Parse this repeats the
  // check.
  if (const std::string bad = InvalidComponent(to); !bad.empty())
    return Fail("not a valid palmtop name: \"" + Shown(bad) + "\" (8.3 names without blanks or = , ; : + [ ] * ?)");
  if (!s.Connect()) return kExitFailed;
  CHPLink& link = s.link();
  link.SetReportErrors(false);
  HPRenameArgs names{from.CStr(), to.CStr()};
  const std::int32_t r = link.Rename(names);
  if (r != LX_OK) return Fail(WhyRename(link, from, to, r));
  return kExitOk;
}

}  // namespace vd::cli
