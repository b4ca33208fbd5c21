// Where the program's own files lie on the host.
//
// - VARDEL.INI, the settings file: in $VARDEL_CONFIG_DIR, else $XDG_CONFIG_HOME/vardel,
//   else ~/.config/vardel (empty or relative variables are ignored, as the XDG rules say).
// - The tree caches: in $XDG_CACHE_HOME/vardel, else ~/.cache/vardel.
// - Staging of palmtop files that are viewed or edited: a private folder (mode 0700)
//   made for the purpose inside $TEMP, else $TMP, else /tmp.
// The home folder is $HOME, else the user's entry in the password database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vd {

std::string HomeDir();
std::string ConfigDir();
std::string IniFilePath();  // ConfigDir() + "/VARDEL.INI"
std::string CacheDir();

// The folder inside which staging folders are made: $TEMP, else $TMP, else "/tmp".
std::string TempBaseDir();

// Makes a new private folder "vardel-XXXXXX" (mode 0700) inside TempBaseDir() and
// returns its path, or an empty string when it cannot be made.
std::string MakeStagingDir();

// Removes a folder with everything in it, without following symbolic links (a link is
// removed, not its target). True when nothing is left of it.
bool RemoveDirTree(const std::string& path);

// Makes a folder and its missing parents (new ones with the given mode). True when the
// folder exists afterwards.
bool MakeDirs(const std::string& path, unsigned mode = 0700);

// Replaces the file at path by data atomically: writes a temporary file in the same
// folder, flushes it to disk and renames it over path. A symbolic link at path is
// followed (its target is replaced). An existing file's permission bits are kept; a new
// file gets mode 0600 unless another mode is given. False (and the old file untouched)
// on any failure.
bool WriteFileAtomic(const std::string& path, std::string_view data, unsigned newMode = 0600);

// A replacement for host file `path` that another writer fills (a received file): `temporary`
// is a new empty hidden file ".vardel-get-XXXXXX" in the folder of `target`, the file that
// `path` names (a symbolic link followed to its target, also one whose target does not exist
// yet). It has the permission bits and, where the user may set it, the group of the file it
// replaces, else the mode a newly created file gets. The filled file is renamed to `target`.
struct HostReplacement {
  std::string temporary;
  std::string target;
};
// Nothing when no file can be made there (errno tells why).
std::optional<HostReplacement> MakeHostReplacement(const std::string& path);

// The same, telling why it failed: the temporary file could not be made (a folder that
// cannot be written), or writing, flushing or renaming it failed (a full disk).
enum class AtomicWriteResult { kDone, kCannotCreate, kWriteFailed };
AtomicWriteResult WriteFileAtomicChecked(const std::string& path, std::string_view data, unsigned newMode = 0600);

}  // namespace vd
