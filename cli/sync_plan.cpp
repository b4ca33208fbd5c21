// The sync's plan: both folders listed level by level through their drives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "cli/commands.h"
#include "cli/sync.h"
#include "palmtop/safesend.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/shortname.h"

namespace vd::cli {

namespace {

// Two DOS times this close are the same time: DOS keeps seconds in steps of two, and a PC
// file system may have rounded the other way.
constexpr std::int64_t kDatePrecision = 2;

std::string Upper(std::string_view s) { return AsciiUpperCopy(std::string(s)); }

// The entries of folder `dir` of a side, without "." and "..", and without the safe send's
// temporary files (ours, never a user's: left by a send that was stopped), which go to
// `leftovers` when it is given.
DriveResult ListFolder(SyncSide& side, const std::string& dir, FileList& out,
                       std::vector<std::string>* leftovers = nullptr) {
  if (side.Palmtop()) {
    const std::int32_t r = side.link->SelectDrive(DosPath(dir).DriveNumber());
    if (r != LX_OK) return {CHPLink::IsLinkLost(r) ? DriveError::kNoConnection : DriveError::kFailed, r};
  }
  DriveResult r = side.drive->ChangeDir(dir);
  if (!r.Ok()) return r;
  FileList all;
  r = side.drive->List(all);
  // The plan goes by name (byte order), whatever order a drive lists in.
  std::stable_sort(all.begin(), all.end(),
                   [](const FileEntry& a, const FileEntry& b) { return EntryFileName(a) < EntryFileName(b); });
  for (FileEntry& e : all) {
    const std::string name = EntryFileName(e);
    if (name == "." || name == "..") continue;
    if (side.Palmtop() && (name == kSendTemporaryName || name == kSendSecondTemporaryName)) {
      if (leftovers) leftovers->push_back(name);
      continue;
    }
    out.push_back(std::move(e));
  }
  return r;
}

bool Lost(const DriveResult& r) { return r.error == DriveError::kNoConnection; }

std::string Shown(const SyncSide& side, const std::string& name) { return side.Palmtop() ? OemToUtf8(name) : name; }

// The host file that holds a side's file: the PC file itself, or a palmtop file received
// into `staging`.
std::optional<std::string> HostCopy(SyncSide& side, const std::string& path, const std::string& staging,
                                    const char* name, std::string& why) {
  if (!side.Palmtop()) {
    std::optional<std::string> host = DosToHostPath(path);
    if (!host) why = "not on a PC drive";
    return host;
  }
  const std::string host = staging + "/" + name;
  const DriveResult r = side.drive->ReadFile(path, host, 0);
  if (!r.Ok()) {
    why = SideWhy(side, r);
    return std::nullopt;
  }
  return host;
}

std::optional<std::string> Contents(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Planner {
 public:
  Planner(SyncSide& source, SyncSide& dest, const SyncOptions& options, const std::string& staging)
      : src_(source), dst_(dest), options_(options), staging_(staging) {
    // Names match ignoring case wherever the palmtop is one of the sides.
    foldCase_ = source.Palmtop() || dest.Palmtop();
  }

  SyncPlan Run() {
    FileList top;
    const DriveResult listed = ListFolder(src_, src_.root.Text(), top);
    if (!listed.Ok()) {
      plan_.linkLost = Lost(listed);
      plan_.error = "cannot list " + Shown(src_, src_.root.Text()) + ": " + SideWhy(src_, listed);
      return std::move(plan_);
    }
    FileList there;
    const DriveResult destListed = ListDest(dst_.root.Text(), "", there);
    if (Lost(destListed)) {
      plan_.linkLost = true;
      plan_.error = "cannot list " + Shown(dst_, dst_.root.Text()) + ": " + SideWhy(dst_, destListed);
      return std::move(plan_);
    }
    if (!destListed.Ok()) Add(SyncKind::kNewFolder, "./", src_.root.Text(), dst_.root.Text());
    Level(src_.root.Text(), dst_.root.Text(), "", top, there);
    return std::move(plan_);
  }

 private:
  SyncItem& Add(SyncKind kind, std::string shown, std::string source, std::string dest) {
    SyncItem item;
    item.kind = kind;
    item.shown = std::move(shown);
    item.source = std::move(source);
    item.dest = std::move(dest);
    plan_.items.push_back(std::move(item));
    return plan_.items.back();
  }

  void LeaveOut(const std::string& shown, std::string reason) {
    Add(SyncKind::kLeftOut, shown, "", "").reason = std::move(reason);
  }

  // Lists a destination folder; a temporary file left there by a stopped send is deleted.
  DriveResult ListDest(const std::string& dir, const std::string& prefix, FileList& out) {
    std::vector<std::string> leftovers;
    const DriveResult r = ListFolder(dst_, dir, out, &leftovers);
    for (const std::string& name : leftovers) Add(SyncKind::kDelete, prefix + name, "", JoinPath(dir, name));
    return r;
  }

  std::string Key(const std::string& name) const { return foldCase_ ? Upper(name) : name; }

  // The destination's name for a source name that goes over as it is, or nothing (the reason
  // in `why`).
  std::optional<std::string> DirectName(const std::string& name, std::string& why) const {
    if (src_.Palmtop() == dst_.Palmtop()) return name;
    if (src_.Palmtop()) return OemToUtf8(name);
    const std::optional<std::string> oem = Utf8ToOem(name);
    if (!oem) {
      why = "this name has no form in the palmtop's character set (code page 437)";
      return std::nullopt;
    }
    const std::string upper = Upper(*oem);
    if (!IsPalmtopName(upper)) {
      why = "this name has no 8.3 form on the palmtop; rename it, or give --short-names";
      return std::nullopt;
    }
    return upper;
  }

  // The destination names of a level's source entries, in their order: the names that go
  // over as they are, then with --short-names the FAT short names of the others, unique in
  // the level (so a second run gives every file the same name again).
  std::vector<std::optional<std::string>> DestNames(const FileList& here, std::vector<std::string>& why) const {
    std::vector<std::optional<std::string>> names(here.size());
    why.assign(here.size(), "");
    std::set<std::string> used;
    for (std::size_t i = 0; i < here.size(); ++i) {
      names[i] = DirectName(EntryFileName(here[i]), why[i]);
      if (names[i]) used.insert(Key(*names[i]));
    }
    if (!options_.shortNames || !dst_.Palmtop() || src_.Palmtop()) return names;
    for (std::size_t i = 0; i < here.size(); ++i) {
      if (names[i]) continue;
      names[i] =
          PalmtopShortName(EntryFileName(here[i]), [&](const std::string& n) { return used.count(Upper(n)) != 0; });
      if (names[i]) used.insert(Key(*names[i]));
    }
    return names;
  }

  // One folder level: `here` lists the source folder, `there` the destination folder.
  void Level(const std::string& srcDir, const std::string& dstDir, const std::string& prefix, const FileList& here,
             const FileList& there) {
    std::map<std::string, const FileEntry*> theirs;
    for (const FileEntry& e : there) theirs.emplace(Key(EntryFileName(e)), &e);
    std::map<std::string, std::string> taken;  // destination key -> the source name that has it
    struct Folder {
      std::string source, dest, shown;
      bool made;  // the plan makes it: nothing is in it yet
    };
    std::vector<Folder> folders;

    std::vector<std::string> whyNot;
    const std::vector<std::optional<std::string>> destNames = DestNames(here, whyNot);
    for (std::size_t index = 0; index < here.size(); ++index) {
      const FileEntry& e = here[index];
      const std::string name = EntryFileName(e);
      const std::string shown = prefix + Shown(src_, name) + (e.IsDirectory() ? "/" : "");
      std::optional<std::string> destName = destNames[index];
      if (!destName) {
        LeaveOut(shown, whyNot[index]);
        continue;
      }
      // A short name is shown with the entry.
      const std::optional<std::string> oemName = Utf8ToOem(name);
      const bool shortened = !src_.Palmtop() && dst_.Palmtop() && (!oemName || Upper(*oemName) != *destName);
      const std::string renamed = shortened ? *destName : "";
      const std::string key = Key(*destName);
      if (auto [it, fresh] = taken.emplace(key, shown); !fresh) {
        LeaveOut(shown, "the same destination name as " + it->second);
        continue;
      }
      const auto match = theirs.find(key);
      const FileEntry* other = match == theirs.end() ? nullptr : match->second;
      if (other) {
        *destName = EntryFileName(*other);  // the destination keeps its own spelling
        theirs.erase(match);
      }
      const std::string source = JoinPath(srcDir, name);
      const std::string dest = JoinPath(dstDir, *destName);
      if (other && other->IsDirectory() != e.IsDirectory()) {
        LeaveOut(shown, other->IsDirectory() ? "a folder of this name is at the destination"
                                             : "a file of this name is at the destination");
        continue;
      }
      if (e.IsDirectory()) {
        if (!other) Add(SyncKind::kNewFolder, shown, source, dest).renamed = OemToUtf8(renamed);
        folders.push_back({source, dest, shown, other == nullptr});
        continue;
      }
      SyncItem& item = Add(other ? Compare(e, *other, source, dest) : SyncKind::kNew, shown, source, dest);
      item.renamed = OemToUtf8(renamed);
      item.stamp = EntryStamp(e);
      item.size = e.size;
      if (item.kind == SyncKind::kLeftOut) item.reason = compareWhy_;
    }

    // What is left of the destination has no source.
    for (const auto& [key, e] : theirs) {
      const std::string name = EntryFileName(*e);
      const std::string shown = prefix + Shown(dst_, name) + (e->IsDirectory() ? "/" : "");
      const std::string dest = JoinPath(dstDir, name);
      if (!options_.remove) {
        Add(SyncKind::kOnlyThere, shown, "", dest);
      } else if (e->IsDirectory()) {
        if (!DeleteTree(dest, shown)) return;
      } else {
        Add(SyncKind::kDelete, shown, "", dest);
      }
    }

    for (const Folder& f : folders) {
      if (!plan_.error.empty()) return;
      FileList below, theirsBelow;
      const DriveResult listed = ListFolder(src_, f.source, below);
      if (!listed.Ok()) {
        if (Fatal(src_, f.source, f.shown, listed)) return;
        continue;
      }
      if (!f.made) {
        const DriveResult r = ListDest(f.dest, f.shown, theirsBelow);
        if (!r.Ok()) {
          if (Fatal(dst_, f.dest, f.shown, r)) return;
          continue;
        }
      }
      Level(f.source, f.dest, f.shown, below, theirsBelow);
    }
  }

  // A listing of `dir` failed: a lost link ends the plan; anything else leaves the folder out.
  bool Fatal(const SyncSide& side, const std::string& dir, const std::string& shown, const DriveResult& r) {
    const std::string why = "cannot list " + Shown(side, dir) + ": " + SideWhy(side, r);
    if (Lost(r)) {
      plan_.linkLost = true;
      plan_.error = why;
      return true;
    }
    LeaveOut(shown, why);
    return false;
  }

  // Plans the removal of destination folder `dir` with everything in it, deepest first.
  bool DeleteTree(const std::string& dir, const std::string& shown) {
    FileList inside;
    const DriveResult r = ListDest(dir, shown, inside);
    if (!r.Ok()) {
      if (Lost(r)) {
        plan_.linkLost = true;
        plan_.error = "cannot list " + Shown(dst_, dir) + ": " + SideWhy(dst_, r);
        return false;
      }
      LeaveOut(shown, "cannot list it: " + SideWhy(dst_, r));
      return true;
    }
    for (const FileEntry& e : inside) {
      const std::string name = EntryFileName(e);
      const std::string path = JoinPath(dir, name);
      const std::string itemShown = shown + Shown(dst_, name);
      if (e.IsDirectory()) {
        if (!DeleteTree(path, itemShown + "/")) return false;
      } else {
        Add(SyncKind::kDelete, itemShown, "", path);
      }
    }
    Add(SyncKind::kDeleteFolder, shown, "", dir);
    return true;
  }

  SyncKind Compare(const FileEntry& mine, const FileEntry& theirs, const std::string& source, const std::string& dest) {
    const std::int64_t newer = EntryStamp(mine) - EntryStamp(theirs);
    switch (options_.compare) {
      case SyncCompare::kNewer:
        if (newer > kDatePrecision) return SyncKind::kChanged;
        return newer < -kDatePrecision && mine.size != theirs.size ? SyncKind::kNewerThere : SyncKind::kSame;
      case SyncCompare::kSizeOrDate:
        return mine.size != theirs.size || newer > kDatePrecision ? SyncKind::kChanged : SyncKind::kSame;
      case SyncCompare::kChecksum:
        break;
    }
    if (mine.size != theirs.size) return SyncKind::kChanged;
    std::string why;
    const std::optional<std::string> a = HostCopy(src_, source, staging_, "source", why);
    const std::optional<std::string> b = a ? HostCopy(dst_, dest, staging_, "dest", why) : std::nullopt;
    const std::optional<std::string> ca = a ? Contents(*a) : std::nullopt;
    const std::optional<std::string> cb = b ? Contents(*b) : std::nullopt;
    if (!ca || !cb) {
      compareWhy_ = "cannot compare the contents: " + (why.empty() ? std::string("a file cannot be read") : why);
      return SyncKind::kLeftOut;
    }
    return *ca == *cb ? SyncKind::kSame : SyncKind::kChanged;
  }

  SyncSide& src_;
  SyncSide& dst_;
  const SyncOptions& options_;
  const std::string& staging_;
  bool foldCase_ = false;
  std::string compareWhy_;
  SyncPlan plan_;
};

}  // namespace

std::string SideWhy(const SyncSide& side, const DriveResult& r) {
  // A palmtop transfer stopped without a result of its own.
  if (side.Palmtop()) return ResultText(r.code == LX_OK ? LX_HP_WRITE_FAILED : r.code);
  return std::strerror(r.code);
}

std::int64_t EntryStamp(const FileEntry& entry) {
  if (entry.localTime == 0) {
    // Taken as standard time: the wall clock is the time value moved by the zone's offset.
    tzset();
    return static_cast<std::int64_t>(entry.time) - timezone;
  }
  std::tm tm{};
  localtime_r(&entry.time, &tm);
  return static_cast<std::int64_t>(timegm(&tm));
}

SyncPlan PlanSync(SyncSide& source, SyncSide& dest, const SyncOptions& options, const std::string& staging) {
  return Planner(source, dest, options, staging).Run();
}

std::string SyncLine(const SyncItem& item) {
  const char* word = "";
  switch (item.kind) {
    case SyncKind::kNewFolder:
      word = "new";
      break;
    case SyncKind::kNew:
      word = "new";
      break;
    case SyncKind::kChanged:
      word = "changed";
      break;
    case SyncKind::kSame:
      word = "same";
      break;
    case SyncKind::kNewerThere:
      word = "newer at the destination, kept:";
      break;
    case SyncKind::kOnlyThere:
      word = "only at the destination, kept:";
      break;
    case SyncKind::kDelete:
      word = "delete";
      break;
    case SyncKind::kDeleteFolder:
      word = "delete";
      break;
    case SyncKind::kLeftOut:
      word = "left out:";
      break;
  }
  std::string line = std::string(word) + " " + item.shown;
  if (!item.renamed.empty()) line += " as " + item.renamed;
  if (item.kind == SyncKind::kLeftOut) line += " (" + item.reason + ")";
  return line;
}

}  // namespace vd::cli
