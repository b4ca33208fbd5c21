// vardel-cli sync: the command line, the plan printed, the plan carried out.
#include "cli/sync.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "cli/commands.h"
#include "cli/hppath.h"
#include "cli/progress.h"
#include "link/lxlink.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/drivemap.h"
#include "platform/messages.h"
#include "platform/paths.h"

namespace vd::cli {

namespace {

// Turns the two path arguments into sides, lets PlanSync list both and build the plan, prints it,
// then has Runner work through its items in order. The sides only point at the drives and the
// link, so CmdSync keeps these alive until the run is over. The palmtop is connected after both
// paths have parsed and before planning starts. Items that were left out or failed decide the exit
// status, and Ctrl+C is looked at between items as well as inside transfers.
constexpr char kSyncUsage[] =
    "usage: vardel-cli [options] sync [--dry-run] [--delete] [--newer | --checksum] [--short-names] SOURCE DEST\n";

// Removes the staging folder when the command ends.
struct Staging {
  // Empty when the folder could not be made; CmdSync tests for that before planning, and the
  // destructor then has nothing to remove.
  std::string path = MakeStagingDir();
  ~Staging() {
    if (!path.empty()) RemoveDirTree(path);
  }
};

// A side from the command line: a palmtop folder ("C:\DOCS") or a PC folder (any host path).
bool ParseSide(const std::string& text, Drive& pc, Drive& palmtop, CHPLink& link, SyncSide& side) {
  // Fills `side` only on success. Each failing return prints its reason first through the comma
  // operator and then yields false, so the caller adds no message.
  if (IsPalmtopPath(text)) {
    std::string error;
    const std::optional<DosPath> path = ParsePalmtopPath(text, error);
    if (!path) return Fail(error), false;
    if (const std::string bad = InvalidComponent(*path); !bad.empty())
      return Fail("not a valid palmtop name: \"" + OemToUtf8(bad) + "\""), false;
    side = {&palmtop, &link, *path};
    return true;
  }
  std::error_code ec;
  // Normalizing works on the text alone and keeps a trailing slash, which the loop strips: in
  // /home/u, "x/../docs/" becomes "/home/u/docs/" and then "/home/u/docs". The root "/" stays as
  // it is. `ec` is tested together with the drive map's answer below.
  std::string host = std::filesystem::absolute(text, ec).lexically_normal().string();
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  const std::optional<std::string> dos = PcDriveMap().ToDos(host);
  if (ec || !dos) return Fail(text + " is on no PC drive of the drive map"), false;
  side = {&pc, nullptr, DosPath(*dos)};
  return true;
}

// Gives a PC file the DOS date and time of its source, so that the next run finds them the same.
void SetHostTime(const std::string& host, std::int64_t stamp) {
  // The stamp counts wall-clock seconds with no zone applied, so gmtime_r gives back the DOS clock
  // fields and mktime reads them as local time. In a zone two hours ahead of UTC, a stamp of 12:00
  // becomes the instant 10:00 UTC, which shows locally as 12:00 again.
  const std::time_t wall = static_cast<std::time_t>(stamp);
  std::tm tm{};
  gmtime_r(&wall, &tm);
  // Lets mktime find out whether daylight saving applied on that date; the 0 left by gmtime_r
  // would force standard time and move summer files by an hour.
  tm.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ::utimensat(AT_FDCWD, host.c_str(), times, 0);
}

class Runner {
 public:
  Runner(SyncSide& source, SyncSide& dest, const std::string& staging) : src_(source), dst_(dest), staging_(staging) {}

  // Carries out the plan; the exit status.
  int Run(const SyncPlan& plan) {
    int leftOut = 0, copied = 0, deleted = 0, made = 0;
    // Counts only the files to be copied, the "12" in "3/12"; folders and deletions have no place
    // in that number.
    for (const SyncItem& item : plan.items) toCopy_ += item.kind == SyncKind::kNew || item.kind == SyncKind::kChanged;
    // The order of the plan matters: a new folder comes before what goes into it, and a folder to
    // delete comes after its contents.
    for (const SyncItem& item : plan.items) {
      if (Interrupted()) break;
      DriveResult r;
      switch (item.kind) {
        case SyncKind::kNewFolder:
          r = dst_.drive->MakeDir(item.dest);
          made += r.Ok();
          break;
        case SyncKind::kNew:
        case SyncKind::kChanged:
          r = Copy(item);
          copied += r.Ok();
          break;
        case SyncKind::kDelete:
          r = dst_.drive->Delete(item.dest);
          deleted += r.Ok();
          break;
        case SyncKind::kDeleteFolder:
          // A current folder cannot be removed (the plan listed it).
          dst_.drive->ChangeDir(DosPath(item.dest).Parent().Text());
          r = dst_.drive->RemoveDir(item.dest);
          deleted += r.Ok();
          break;
        // The reason was already printed with the plan, so the item is only counted here.
        case SyncKind::kLeftOut:
          ++leftOut;
          continue;
        default:
          continue;
      }
      // A step that fails because Ctrl+C stopped it is no error of its own: it gets no message and
      // is not counted as left out.
      if (r.Ok() || Interrupted()) continue;
      ++leftOut;
      // Without a link the remaining items would fail too, so the run ends here without the
      // summary. Other failures are reported and the next item is tried.
      if (r.error == DriveError::kNoConnection) {
        Fail("the palmtop stopped answering at " + item.shown + ": " + ResultText(r.code) +
             "; run the same sync again to finish it");
        return kExitFailed;
      }
      Fail("cannot " +
           std::string(item.kind == SyncKind::kNewFolder ? "make"
                       : item.source.empty()             ? "delete"
                                                         : "copy") +
           " " + item.shown + ": " +
           SideWhy(item.source.empty() ? dst_
                   : src_.Palmtop()    ? src_
                                       : dst_,
                   r));
    }
    std::printf("%d copied, %d deleted, %d folder(s) made, %d left out\n", copied, deleted, made, leftOut);
    if (Interrupted()) {
      std::fprintf(stderr, "vardel-cli: stopped; run the same sync again to finish it\n");
      return kExitCancelled;
    }
    // `leftOut` holds both the plan's left-out entries and the steps that failed, so one of either
    // makes the status kExitFailed.
    return leftOut ? kExitFailed : kExitOk;
  }

 private:
  DriveResult Copy(const SyncItem& item) {
    const Drive::Stopped stopped = [] { return Interrupted(); };
    // "3/12 DOCS/A.TXT": the file's place in the run, then its own progress.
    ++copying_;
    // A negative size is shown as 0, since the cast to unsigned would turn -1 into
    // 18446744073709551615.
    ProgressWindow progress(RegisterWindowMessage(kHpStatusCallbackName),
                            std::to_string(copying_) + "/" + std::to_string(toCopy_) + " " + item.shown,
                            static_cast<std::uint64_t>(item.size < 0 ? 0 : item.size));
    DriveResult r;
    if (!src_.Palmtop()) {
      const std::optional<std::string> host = DosToHostPath(item.source);
      r = host ? dst_.drive->WriteFile(*host, item.dest, progress.hwnd(), stopped)
               : DriveResult{DriveError::kNotFound, ENOENT};
    } else if (!dst_.Palmtop()) {
      const std::optional<std::string> host = DosToHostPath(item.dest);
      r = host ? src_.drive->ReadFile(item.source, *host, progress.hwnd(), stopped)
               : DriveResult{DriveError::kNotFound, ENOENT};
    } else {
      // Palmtop to palmtop: through a private PC file.
      const std::string host = staging_ + "/copy";
      // The file crosses the link twice. Only the receiving half gets the progress window, sending
      // starts only after a complete receive, and the PC file is removed either way.
      r = src_.drive->ReadFile(item.source, host, progress.hwnd(), stopped);
      if (r.Ok()) r = dst_.drive->WriteFile(host, item.dest, 0, stopped);
      ::unlink(host.c_str());
    }
    // Only a PC destination gets its date set here, and only once the copy is complete.
    if (r.Ok() && !dst_.Palmtop()) {
      if (const std::optional<std::string> host = DosToHostPath(item.dest)) SetHostTime(*host, item.stamp);
    }
    if (r.Ok()) progress.Finish();
    return r;
  }

  SyncSide& src_;
  SyncSide& dst_;
  const std::string& staging_;
  int toCopy_ = 0, copying_ = 0;
};

}  // namespace

int CmdSync(Session& s, const Args& a) {
  SyncOptions options;
  std::vector<std::string> paths;
  bool newer = false, checksum = false;
  for (const std::string& arg : a) {
    if (arg == "--dry-run") {
      options.dryRun = true;
    } else if (arg == "--delete") {
      options.remove = true;
    } else if (arg == "--newer") {
      newer = true;
    } else if (arg == "--short-names") {
      options.shortNames = true;
    } else if (arg == "--checksum") {
      // A lone "-" is too short to be an option and is taken as a path.
      checksum = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "vardel-cli: unknown option %s\n%s", arg.c_str(), kSyncUsage);
      return kExitUsage;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2 || (newer && checksum)) {
    std::fputs(kSyncUsage, stderr);
    return kExitUsage;
  }
  if (newer) options.compare = SyncCompare::kNewer;
  if (checksum) options.compare = SyncCompare::kChecksum;

  // Ctrl+C from here on stops the run between two requests or inside a transfer.
  InterruptGuard interrupt;
  CHPLink& link = s.link();
  PcDrive pc;
  PalmtopDrive palmtop(link);
  SyncSide source, dest;
  // Both paths are parsed before any connection, so a mistyped one is reported without a palmtop
  // attached. After a bad source the destination is not looked at.
  if (!ParseSide(paths[0], pc, palmtop, link, source) || !ParseSide(paths[1], pc, palmtop, link, dest))
    return kExitFailed;
  // A sync between two PC folders runs without a palmtop.
  if (source.Palmtop() || dest.Palmtop()) {
    if (!s.Connect()) return kExitFailed;
    link.SetReportErrors(false);
  }
  // Needed even for a dry run, because --checksum receives palmtop files into it while planning.
  Staging staging;
  if (staging.path.empty()) return Fail("cannot make a private folder for the transfers");

  const SyncPlan plan = PlanSync(source, dest, options, staging.path);
  for (const SyncItem& item : plan.items) std::printf("%s\n", SyncLine(item).c_str());
  // Puts the plan out before any message on standard error, also when standard output is a pipe or
  // a file.
  std::fflush(stdout);
  // An incomplete plan is printed as far as it got but not carried out: its missing entries could
  // not be told from absent ones.
  if (!plan.error.empty()) {
    Fail(plan.error + (plan.linkLost ? "; nothing was changed" : ""));
    return kExitFailed;
  }
  // Gives the status a real run would give for the entries already known to be left out.
  if (options.dryRun) {
    for (const SyncItem& item : plan.items)
      if (item.kind == SyncKind::kLeftOut) return kExitFailed;
    return kExitOk;
  }
  return Runner(source, dest, staging.path).Run(plan);
}

}  // namespace vd::cli
