// The commands of vardel-cli. Each takes its own arguments (after the command name) and
// returns the exit status.
#pragma once

#include <string>
#include <vector>

#include "cli/hppath.h"
#include "cli/session.h"

namespace vd::cli {

using Args = std::vector<std::string>;

int CmdProbe(Session& s, const Args& a);
int CmdDetect(Session& s, const Args& a);
int CmdDrives(Session& s, const Args& a);
int CmdFree(Session& s, const Args& a);
int CmdDir(Session& s, const Args& a);
int CmdGet(Session& s, const Args& a);
int CmdPut(Session& s, const Args& a);
int CmdDelete(Session& s, const Args& a);
int CmdRename(Session& s, const Args& a);
int CmdMakeDir(Session& s, const Args& a);
int CmdRemoveDir(Session& s, const Args& a);
int CmdView(Session& s, const Args& a);     // cli/view.cpp
int CmdBackup(Session& s, const Args& a);   // cli/backup.cpp
int CmdRestore(Session& s, const Args& a);  // cli/backup.cpp
int CmdSync(Session& s, const Args& a);     // cli/sync.cpp

// The listing line of one palmtop entry, as the file list shows it (name, extension, size
// or <DIR>, date and time in `dateFormat`), in UTF-8 and without trailing blanks.
std::string EntryLine(const HPDirEntry& e, const std::string& dateFormat);

// Looks for the entry of `path` in the listing of its directory; `found` is filled when
// it is there. Missing also stands for a directory that does not exist; Failed means the
// palmtop could not be asked (the reason has been printed).
enum class EntryLookup { Found, Missing, Failed };
EntryLookup FindPalmtopEntry(CHPLink& link, const DosPath& path, HPDirEntry& found);

// The link's result code in words for the command line.
std::string ResultText(std::int32_t result);

// The first component of `path` that is no valid palmtop name (8.3, none of the
// characters DOS refuses), or empty when every one is valid.
std::string InvalidComponent(const DosPath& path);

}  // namespace vd::cli
