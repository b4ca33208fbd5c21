// The PC drive map; see drivemap.h.
#include "platform/drivemap.h"

#include <cstdlib>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace vd {

namespace {

// Gives 0 to 25, or -1 for anything but a letter; callers must test for -1 before indexing.
int IndexOf(char letter) {
  char up = AsciiUpper(letter);
  return (up >= 'A' && up <= 'Z') ? up - 'A' : -1;
}

// An empty result stands for "not mapped" throughout the map. Trailing slashes go, but the root
// "/" itself stays.
std::string Normalize(std::string folder) {
  if (folder.empty() || folder.front() != '/') return {};
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

DriveMap DriveMap::FromSettings(const std::string& iniFile) {
  DriveMap m;
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::string env = std::string("VARDEL_DRIVE_") + l;
    std::string folder;
    if (const char* v = std::getenv(env.c_str())) folder = Normalize(v);
    // Each source is tried only while the folder is still empty, so a relative path in the
    // environment variable falls through to the settings file.
    if (folder.empty()) folder = Normalize(GetPrivateProfileString("Drives", std::string(1, l), "", iniFile));
    if (folder.empty()) folder = Normalize(GetPrivateProfileString("Drives", std::string(1, l) + ":", "", iniFile));
    if (folder.empty() && l == 'C') folder = Normalize(HomeDir());
    if (folder.empty() && l == 'Z') folder = "/";
    m.roots_[static_cast<size_t>(l - 'A')] = folder;
  }
  return m;
}

DriveMap DriveMap::FromSettings() { return FromSettings(IniFilePath()); }

std::string DriveMap::Root(char letter) const {
  int i = IndexOf(letter);
  return i < 0 ? std::string() : roots_[static_cast<size_t>(i)];
}

void DriveMap::Set(char letter, const std::string& hostFolder) {
  int i = IndexOf(letter);
  if (i >= 0) roots_[static_cast<size_t>(i)] = Normalize(hostFolder);
}

std::string DriveMap::Letters() const {
  std::string out;
  for (size_t i = 0; i < roots_.size(); ++i)
    if (!roots_[i].empty()) out.push_back(static_cast<char>('A' + i));
  return out;
}

std::optional<std::string> DriveMap::ToDos(const std::string& hostPath) const {
  std::string path = Normalize(hostPath);
  if (path.empty()) return std::nullopt;
  int best = -1;
  size_t bestLen = 0;
  for (size_t i = 0; i < roots_.size(); ++i) {
    const std::string& r = roots_[i];
    if (r.empty()) continue;
    // The character after the folder must be '/', or "/home/ab" would count as inside "/home/a".
    // The root "/" is tested apart because it already ends in the slash.
    bool inside =
        r == "/" || path == r || (path.size() > r.size() && path.compare(0, r.size(), r) == 0 && path[r.size()] == '/');
    // The strict comparison keeps the earlier letter when two drives have the same folder.
    if (inside && (best < 0 || r.size() > bestLen)) best = static_cast<int>(i), bestLen = r.size();
  }
  if (best < 0) return std::nullopt;
  // For the path "/media/usb" on a drive with that very folder, 11 is capped to 10, since substr
  // throws when started past the end; the rest is then empty.
  std::string rest = bestLen == 1 ? path.substr(1) : path.substr(std::min(path.size(), bestLen + 1));
  if (rest.find('\\') != std::string::npos) return std::nullopt;
  for (char& c : rest)
    if (c == '/') c = '\\';
  return std::string(1, static_cast<char>('A' + best)) + ":\\" + rest;
}

}  // namespace vd
