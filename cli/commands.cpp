#include "cli/commands.h"

#include <cstdio>
#include <cstring>

#include "cli/hppath.h"
#include "palmtop/detect.h"
#include "platform/codepage.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd::cli {

namespace {

int Usage(const char* text) {
  std::fprintf(stderr, "usage: vardel-cli [--port N | --device PATH] [--speed N] %s\n", text);
  return kExitUsage;
}

// Parses a palmtop path argument; prints the reason and returns false when it is unusable.
bool Parse(const std::string& text, PalmtopPath& out) {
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
  PalmtopPath path;
  if (!Parse(a[0], path)) return kExitFailed;
  if (!s.Connect()) return kExitFailed;
  const std::int32_t r = (s.link().*method)(path.full.c_str());
  if (r != LX_OK) return Fail(std::string("cannot ") + what + " " + Shown(path.full) + " (" + ResultText(r) + ")");
  return kExitOk;
}

}  // namespace

std::string ResultText(std::int32_t result) { return "link result " + std::to_string(result); }

std::string EntryLine(const HPDirEntry& e) {
  char name[sizeof e.name + 1] = {};
  std::memcpy(name, e.name, sizeof e.name);
  std::string shown = OemToUtf8(name);
  for (std::size_t n = std::strlen(name); n < 12; ++n) shown += ' ';
  char size[16];
  if (e.attribute & HP_ATTR_DIRECTORY)
    std::snprintf(size, sizeof size, "%10s", "<DIR>");
  else
    std::snprintf(size, sizeof size, "%10lu", static_cast<unsigned long>(e.size));
  char when[32];
  std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u", (e.date >> 9) + 1980u, (e.date >> 5) & 15u,
                e.date & 31u, e.time >> 11, (e.time >> 5) & 63u, (e.time & 31u) * 2);
  return shown + " " + size + "  " + when;
}

bool FindPalmtopEntry(CHPLink& link, int drive, const std::string& dir, const std::string& name, HPDirEntry& found) {
  if (link.SelectDrive(drive) != LX_OK || link.ChangeDir(dir.c_str()) != LX_OK || link.FindFirst() != LX_OK)
    return false;
  bool hit = false;
  HPDirEntry e{};
  while (link.FindNext(e) == LX_OK) {
    if (!hit && EqualsIgnoreAsciiCase(std::string_view(e.name, strnlen(e.name, sizeof e.name)), name)) {
      found = e;
      hit = true;
    }
  }
  link.FindClose();
  return hit;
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
    if (o.portGiven) s.PortUsable(o.port);
    return Fail(o.portGiven ? "no palmtop can be looked for" : "none of COM1 to COM4 can be opened");
  }
  const std::string testing(res::LoadString(res::IDS_TESTING_PORT));
  const std::uint32_t found = DetectPalmtop(
      s.link(), ports,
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
  char letters[2049] = {};  // room for the longest reply the link can copy, and a NUL
  const std::int32_t r = s.link().GetDriveList(letters);
  if (r != LX_OK) return Fail("cannot read the drive list (" + ResultText(r) + ")");
  for (const char* p = letters; *p; ++p) std::printf("%c:\n", *p);
  return kExitOk;
}

int CmdFree(Session& s, const Args& a) {
  if (a.size() > 1) return Usage("free [D:]");
  PalmtopPath drive;
  if (!Parse(a.empty() ? "C:" : a[0], drive)) return kExitFailed;
  if (!drive.IsRoot()) return Usage("free [D:]");
  if (!s.Connect()) return kExitFailed;
  HPDiskFree free{};
  std::int32_t r = s.link().SelectDrive(drive.DriveNumber());
  if (r == LX_OK) r = s.link().GetDiskFree(free);
  if (r != LX_OK) return Fail(std::string("cannot read the free space of ") + drive.drive + ": (" + ResultText(r) + ")");
  std::printf("%c: %lu bytes free\n", drive.drive, static_cast<unsigned long>(free.freeBytes));
  return kExitOk;
}

int CmdDir(Session& s, const Args& a) {
  if (a.size() > 1) return Usage("dir [PATH]");
  PalmtopPath dir;
  if (!Parse(a.empty() ? "C:\\" : a[0], dir)) return kExitFailed;
  if (!s.Connect()) return kExitFailed;
  CHPLink& link = s.link();
  std::int32_t r = link.SelectDrive(dir.DriveNumber());
  if (r == LX_OK) r = link.ChangeDir(dir.full.c_str());
  if (r == LX_OK) r = link.FindFirst();
  if (r != LX_OK) return Fail("cannot list " + Shown(dir.full) + " (" + ResultText(r) + ")");
  HPDirEntry e{};
  while (link.FindNext(e) == LX_OK) std::printf("%s\n", EntryLine(e).c_str());
  link.FindClose();
  return kExitOk;
}

int CmdDelete(Session& s, const Args& a) { return OnePath(s, a, "del PATH", "delete", &CHPLink::DeleteFile); }
int CmdMakeDir(Session& s, const Args& a) { return OnePath(s, a, "md PATH", "make directory", &CHPLink::MakeDir); }
int CmdRemoveDir(Session& s, const Args& a) { return OnePath(s, a, "rd PATH", "remove directory", &CHPLink::RemoveDir); }

int CmdRename(Session& s, const Args& a) {
  if (a.size() != 2) return Usage("ren OLD NEW");
  PalmtopPath from, to;
  if (!Parse(a[0], from)) return kExitFailed;
  if (a[1].find_first_of(":\\/") != std::string::npos) {
    if (!Parse(a[1], to)) return kExitFailed;
  } else {  // a bare new name stays in the old name's directory
    const std::optional<std::string> name = Utf8ToOem(a[1]);
    if (!name) return Fail(NoOemFormMessage(a[1]));
    to = from.ParentPath().Child(*name);
  }
  if (from.IsRoot() || to.IsRoot()) return Fail("a drive's root cannot be renamed");
  if (!s.Connect()) return kExitFailed;
  HPRenameArgs names{from.full.c_str(), to.full.c_str()};
  const std::int32_t r = s.link().Rename(names);
  if (r != LX_OK) return Fail("cannot rename " + Shown(from.full) + " to " + Shown(to.full) + " (" + ResultText(r) + ")");
  return kExitOk;
}

}  // namespace vd::cli
