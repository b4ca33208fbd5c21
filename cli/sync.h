// vardel-cli sync: keeps a destination folder in step with a source folder, either one a PC
// folder or a palmtop folder, through the two drives (view/drive.h).
//
// The plan comes first: every source entry is new, changed or the same at the destination,
// and every destination entry without a source is only there (deleted with --delete, else
// kept). A name that cannot be carried over (no code page 437 form, no 8.3 form on the
// palmtop unless --short-names gives it the FAT short name, a file against a folder) is left
// out and said so. Then the plan is carried out
// through the drives' transfers, which never replace a file with a partial one, so a run
// stopped by Ctrl+C or a lost link is simply run again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dospath.h"
#include "view/drive.h"

namespace vd::cli {

// How a file present on both sides is found changed.
enum class SyncCompare {
  kSizeOrDate,  // sizes differ, or the source is newer
  kNewer,       // the source is newer (a newer destination is kept)
  kChecksum,    // the contents differ (dates are not looked at)
};

// One side of a sync: its drive and the folder's DOS path on it (OEM bytes on the palmtop,
// host bytes on the PC).
struct SyncSide {
  Drive* drive = nullptr;
  CHPLink* link = nullptr;  // the palmtop side's adapter; null on the PC
  DosPath root;
  bool Palmtop() const { return link != nullptr; }
};

enum class SyncKind {
  kNewFolder,     // made at the destination
  kNew,           // copied
  kChanged,       // copied over the destination's file
  kSame,          // nothing to do
  kNewerThere,    // --newer: the destination's file is newer and is kept
  kOnlyThere,     // only at the destination, kept (no --delete)
  kDelete,        // only at the destination, deleted (--delete)
  kDeleteFolder,  // only at the destination, removed after its contents (--delete)
  kLeftOut,       // cannot be carried over; `reason` says why
};

struct SyncItem {
  SyncKind kind = SyncKind::kSame;
  std::string shown;       // the path below the folders in UTF-8, '/' between names, "/" after a folder
  std::string source;      // the DOS path at the source (empty for destination-only entries)
  std::string dest;        // the DOS path at the destination
  std::int64_t stamp = 0;  // the source file's DOS date and time, in seconds of its wall clock
  std::int32_t size = 0;
  std::string reason;   // why it is left out
  std::string renamed;  // the short name it gets on the palmtop (--short-names), in UTF-8
};

struct SyncPlan {
  std::vector<SyncItem> items;  // in the order they are carried out
  std::string error;            // a listing that failed: the plan is incomplete
  bool linkLost = false;
};

struct SyncOptions {
  bool dryRun = false;
  bool remove = false;      // --delete
  bool shortNames = false;  // --short-names: a PC name without an 8.3 form gets its FAT short name
  SyncCompare compare = SyncCompare::kSizeOrDate;
};

// Plans the sync of `source` into `dest`; `staging` is a private host folder for palmtop
// files that --checksum compares.
SyncPlan PlanSync(SyncSide& source, SyncSide& dest, const SyncOptions& options, const std::string& staging);

// The plan's line of one item ("new       DOCS/A.TXT").
std::string SyncLine(const SyncItem& item);

// What a drive's failure means, in words of its side.
std::string SideWhy(const SyncSide& side, const DriveResult& r);

// The wall-clock seconds of an entry's DOS date and time (no time zone applied), so that a
// PC entry and a palmtop entry compare as their DOS dates do.
std::int64_t EntryStamp(const FileEntry& entry);

}  // namespace vd::cli
