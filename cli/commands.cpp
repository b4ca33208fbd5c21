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

namespace vd::cli {

namespace {

int Usage(const char* text) {
  std::fprintf(stderr, "usage: vardel-cli [--port N | --device PATH] [--speed N] %s\n", text);
  return kExitUsage;
}

// Parses a palmtop path argument; prints the reason and returns false when it is unusable.
bool Parse(const std::string& text, DosPath& out) {
  std::string error;
  const auto parsed = ParsePalmtopPath(text, error);
  if (!parsed) {
    Fail(error);
    return false;
  }
  out = *parsed;
  return true;
}

std::string Shown(const std::string& oem) { return OemToUtf8(oem); }

// Runs a one-path command: parse, connect, issue, report the failure with the path.
int OnePath(Session& s, const Args& a, const char* usage, const char* what,
            std::int32_t (CHPLink::*method)(const char*)) {
  if (a.size() != 1) return Usage(usage);
  DosPath path;
  if (!Parse(a[0], path)) return kExitFailed;
  if (!s.Connect()) return kExitFailed;
  const std::int32_t r = (s.link().*method)(path.Text().c_str());
  if (r != LX_OK) return Fail(std::string("cannot ") + what + " " + Shown(path.Text()) + " (" + ResultText(r) + ")");
  return kExitOk;
}

}  // namespace

std::string ResultText(std::int32_t result) { return "link result " + std::to_string(result); }

std::string EntryLine(const HPDirEntry& e, const std::string& dateFormat) {
  const std::string name(e.name, strnlen(e.name, sizeof e.name));
  const FileEntry entry(name, e.date, e.time, static_cast<std::int32_t>(e.size), static_cast<std::int16_t>(e.attribute),
                        true);
  std::string line = OemToUtf8(FormatEntryLine(entry, dateFormat));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

EntryLookup FindPalmtopEntry(CHPLink& link, const DosPath& path, HPDirEntry& found) {
  // A directory that is not there is no error here; the caller words its own message.
  const bool report = link.GetReportErrors();
  link.SetReportErrors(false);
  const std::string dir = path.Parent().Text();
  bool listed = link.SelectDrive(path.DriveNumber()) == LX_OK && link.ChangeDir(dir.c_str()) == LX_OK &&
                link.FindFirst() == LX_OK;
  bool hit = false;
  HPDirEntry e{};
  while (listed && link.FindNext(e) == LX_OK) {
    if (!hit && EqualsIgnoreAsciiCase(std::string_view(e.name, strnlen(e.name, sizeof e.name)), path.Name())) {
      found = e;
      hit = true;
    }
  }
  if (listed) link.FindClose();
  link.SetReportErrors(report);
  if (hit) return EntryLookup::Found;
  // A failed listing may be a palmtop that stopped answering: say so.
  return listed || link.CheckConnection() ? EntryLookup::Missing : EntryLookup::LinkLost;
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
  const std::vector<int> ports = o.portGiven ? AvailablePorts(o.port, o.port) : AvailablePorts();
  if (ports.empty()) {
    if (o.portGiven) {
      s.PortUsable(o.port);  // tells why the port cannot be used
      return kExitFailed;
    }
    return Fail("none of COM1 to COM4 can be opened");
  }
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
  std::fprintf(stderr, "%s\n", std::string(res::LoadString(res::IDS_HP_DETECTED)).c_str());
  std::printf("COM%u %u\n", PortOf(found), SpeedOf(found));
  return kExitOk;
}

int CmdDrives(Session& s, const Args& a) {
  if (!a.empty()) return Usage("drives");
  if (!s.Connect()) return kExitFailed;
  // The link copies the whole reply into the buffer: room for the longest one, and a NUL.
  char letters[kHpDriveListBufferSize] = {};
  const std::int32_t r = s.link().GetDriveList(letters);
  if (r != LX_OK) return Fail("cannot read the drive list (" + ResultText(r) + ")");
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
  std::int32_t r = s.link().SelectDrive(drive.DriveNumber());
  if (r == LX_OK) r = s.link().GetDiskFree(free);
  if (r != LX_OK)
    return Fail(std::string("cannot read the free space of ") + drive.Drive() + ": (" + ResultText(r) + ")");
  std::printf("%c: %lu bytes free\n", drive.Drive(), static_cast<unsigned long>(free.freeBytes));
  return kExitOk;
}

int CmdDir(Session& s, const Args& a) {
  if (a.size() > 1) return Usage("dir [PATH]");
  DosPath dir;
  if (!Parse(a.empty() ? "C:\\" : a[0], dir)) return kExitFailed;
  if (!s.Connect()) return kExitFailed;
  CHPLink& link = s.link();
  std::int32_t r = link.SelectDrive(dir.DriveNumber());
  if (r == LX_OK) r = link.ChangeDir(dir.Text().c_str());
  if (r == LX_OK) r = link.FindFirst();
  if (r != LX_OK) return Fail("cannot list " + Shown(dir.Text()) + " (" + ResultText(r) + ")");
  const std::string dateFormat = ReadDateFormat(IniFilePath());
  HPDirEntry e{};
  while (link.FindNext(e) == LX_OK) std::printf("%s\n", EntryLine(e, dateFormat).c_str());
  link.FindClose();
  return kExitOk;
}

int CmdDelete(Session& s, const Args& a) { return OnePath(s, a, "del PATH", "delete", &CHPLink::DeleteFile); }
int CmdMakeDir(Session& s, const Args& a) { return OnePath(s, a, "md PATH", "make directory", &CHPLink::MakeDir); }
int CmdRemoveDir(Session& s, const Args& a) {
  return OnePath(s, a, "rd PATH", "remove directory", &CHPLink::RemoveDir);
}

int CmdRename(Session& s, const Args& a) {
  if (a.size() != 2) return Usage("ren OLD NEW");
  DosPath from, to;
  if (!Parse(a[0], from)) return kExitFailed;
  if (a[1].find_first_of(":\\/") != std::string::npos) {
    if (!Parse(a[1], to)) return kExitFailed;
  } else {  // a bare new name stays in the old name's directory
    const std::optional<std::string> name = Utf8ToOem(a[1]);
    if (!name) return Fail(NoOemFormMessage(a[1]));
    to = from.Parent().Child(AsciiUpperCopy(*name));
  }
  if (from.IsRoot() || to.IsRoot()) return Fail("a drive's root cannot be renamed");
  if (!s.Connect()) return kExitFailed;
  HPRenameArgs names{from.Text().c_str(), to.Text().c_str()};
  const std::int32_t r = s.link().Rename(names);
  if (r != LX_OK)
    return Fail("cannot rename " + Shown(from.Text()) + " to " + Shown(to.Text()) + " (" + ResultText(r) + ")");
  return kExitOk;
}

}  // namespace vd::cli
