// libFuzzer target: the settings reader and writer against each other on an arbitrary
// file. A value written reads back as written, every other entry reads as it did before,
// and a write changes no line it does not touch (the file only grows by the new line or
// differs in the one line written).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/codepage.h"
#include "platform/profile.h"

namespace {

const std::string& File() {
  static const std::string file = [] {
    char dir[] = "/tmp/vardel-fuzz-profile-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    static const std::string folder = dir;
    std::atexit([] { std::filesystem::remove_all(folder); });
    return folder + "/VARDEL.INI";
  }();
  return file;
}

std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

Entries ReadAll(const std::string& file) {
  Entries out;
  for (const std::string& s : vd::GetPrivateProfileSectionNames(file))
    for (const std::string& k : vd::GetPrivateProfileKeys(s, file))
      out[{s, k}] = vd::GetPrivateProfileString(s, k, "\x01", file);
  return out;
}

}  // namespace

// Whether `now` is `old` with the text of exactly one line replaced (line ends untouched).
bool OneLineChanged(const std::string& old, const std::string& now) {
  std::size_t p = 0;
  while (p < old.size() && p < now.size() && old[p] == now[p]) ++p;
  std::size_t s = 0;
  while (s < old.size() - p && s < now.size() - p && old[old.size() - 1 - s] == now[now.size() - 1 - s]) ++s;
  const std::string_view a = std::string_view(old).substr(p, old.size() - p - s);
  const std::string_view b = std::string_view(now).substr(p, now.size() - p - s);
  return a.find_first_of("\r\n") == std::string_view::npos && b.find_first_of("\r\n") == std::string_view::npos;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& file = File();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  const Entries before = ReadAll(file);
  // Write the first entry, or one in a new section, with a fixed value.
  std::string section = "Fuzz", key = "Key";
  if (!before.empty()) std::tie(section, key) = before.begin()->first;
  if (key.find('\0') != std::string::npos) return 0;  // the writer takes C strings
  const bool newSection = before.empty() && !vd::HasPrivateProfileSection(section, file);
  if (!vd::WritePrivateProfileString(section, key.c_str(), "v4lue", file)) return 0;  // a refused name
  if (vd::GetPrivateProfileString(section, key, "", file) != "v4lue") std::abort();
  // Every entry of the other sections reads as before.
  const Entries after = ReadAll(file);
  for (const auto& [k, v] : before) {
    const auto it = after.find(k);
    if (!vd::EqualsIgnoreAsciiCase(k.first, section) && (it == after.end() || it->second != v)) std::abort();
  }
  // Untouched lines stay byte for byte.
  const std::string now = Slurp(file);
  if (newSection && now.compare(0, text.size(), text) != 0) std::abort();
  if (!before.empty() && !OneLineChanged(text, now)) std::abort();
  return 0;
}
