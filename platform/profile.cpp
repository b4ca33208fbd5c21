// Private profile files; see profile.h.
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <optional>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace vd {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
  auto b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

// The file as lines (without their line ends), each line's own end (LF, CR LF or a lone
// CR, kept byte for byte on write; empty for a last line without one) and the end new
// lines get.
struct IniText {
  std::vector<std::string> lines;
  std::vector<std::string> ends;  // parallel to lines
  std::string eol = "\n";
  bool bom = false;         // the file starts with a UTF-8 byte-order mark (kept on write)
  bool unreadable = false;  // the file exists but could not be read

  void Insert(std::size_t at, std::string line) {
    // A last line without a line end gets one when a line follows it.
    if (at == lines.size() && !ends.empty() && ends.back().empty()) ends.back() = eol;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(at), eol);
  }
  void Append(std::string line) { Insert(lines.size(), std::move(line)); }
  void Erase(std::size_t from, std::size_t to) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(to));
    ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(from), ends.begin() + static_cast<std::ptrdiff_t>(to));
  }
};

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The whole of a regular file; nothing when it is missing, not a regular file (a pipe
// would block, a folder cannot be read) or unreadable.
std::optional<std::string> ReadRegularFile(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<std::string> all;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    all.emplace();
    char buf[8192];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) all->append(buf, static_cast<size_t>(n));
    if (n < 0) all.reset();
  }
  ::close(fd);
  return all;
}

IniText Load(const std::string& file) {
  IniText t;
  auto content = ReadRegularFile(file);
  if (!content) {
    struct stat st;
    t.unreadable = ::stat(file.c_str(), &st) == 0;
    return t;
  }
  const std::string& all = *content;
  t.bom = all.compare(0, kBom.size(), kBom) == 0;
  size_t start = t.bom ? kBom.size() : 0;
  bool sawLf = false, sawCrLf = false;
  while (start < all.size()) {
    // LF, CR LF and a lone CR each end a line.
    const size_t brk = all.find_first_of("\r\n", start);
    t.lines.emplace_back(all, start, (brk == std::string::npos ? all.size() : brk) - start);
    if (brk == std::string::npos) {
      t.ends.emplace_back();
      break;
    }
    const size_t len = all[brk] == '\r' && brk + 1 < all.size() && all[brk + 1] == '\n' ? 2 : 1;
    t.ends.emplace_back(all, brk, len);
    (len == 2 ? sawCrLf : sawLf) = true;
    start = brk + len;
  }
  if (sawCrLf && !sawLf) t.eol = "\r\n";
  return t;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  auto close = line.find(']');
  if (close != std::string_view::npos) line = line.substr(0, close);
  return Trim(line);
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

// The entry of a "key=value" line; comments and lines without '=' have none.
std::optional<Entry> EntryOf(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  auto eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Entry{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Line range [header, end) of the first section with this name; header is the index of
// the "[name]" line. Nothing when the section is missing.
struct SectionRange {
  size_t header;
  size_t end;
};

std::optional<SectionRange> FindSection(const IniText& t, std::string_view section) {
  section = Trim(section);
  for (size_t i = 0; i < t.lines.size(); ++i) {
    auto name = SectionOf(t.lines[i]);
    if (!name || !EqualsIgnoreAsciiCase(*name, section)) continue;
    size_t end = i + 1;
    while (end < t.lines.size() && !SectionOf(t.lines[end])) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

// Index of the first line of the section holding key.
std::optional<size_t> FindKey(const IniText& t, const SectionRange& r, std::string_view key) {
  key = Trim(key);
  for (size_t i = r.header + 1; i < r.end; ++i) {
    auto e = EntryOf(t.lines[i]);
    if (e && EqualsIgnoreAsciiCase(e->key, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> Lookup(std::string_view section, std::string_view key, const std::string& file) {
  IniText t = Load(file);
  auto r = FindSection(t, section);
  if (!r) return std::nullopt;
  auto i = FindKey(t, *r, key);
  if (!i) return std::nullopt;
  std::string_view v = EntryOf(t.lines[*i])->value;
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// A file that exists and may not be written (no write bit, or no write access): the
// profile functions leave it as it is, as Windows refuses to write such a file.
bool ReadOnly(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0;
}

bool Save(const IniText& t, const std::string& file) {
  if (ReadOnly(file)) return false;
  std::string out(t.bom ? kBom : std::string_view());
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    out += t.lines[i];
    out += t.ends[i];
  }
  auto slash = file.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(file.substr(0, slash))) return false;
  return WriteFileAtomic(file, out);
}

// A line break in a section, key or value would let the text make lines of its own (new
// keys or sections); '=' in a key or ']' in a section name could not be read back. Such
// writes are refused.
bool Writable(std::string_view section, const char* key, const char* value) {
  auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (hasBreak(section) || section.find(']') != std::string_view::npos || Trim(section).empty()) return false;
  if (key != nullptr &&
      (hasBreak(key) || std::string_view(key).find('=') != std::string_view::npos || Trim(key).empty()))
    return false;
  return value == nullptr || !hasBreak(value);
}

void AddUnique(std::vector<std::string>& names, std::string_view name) {
  for (const auto& n : names)
    if (EqualsIgnoreAsciiCase(n, name)) return;
  names.emplace_back(name);
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    const std::string& file, size_t bufferSize) {
  std::string v;
  if (auto found = Lookup(section, key, file)) {
    v = std::move(*found);
  } else {
    auto e = def.find_last_not_of(' ');
    v = std::string(def.substr(0, e == std::string_view::npos ? 0 : e + 1));
  }
  if (bufferSize == 0) return {};
  if (v.size() > bufferSize - 1) v.resize(bufferSize - 1);
  return v;
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int def, const std::string& file) {
  auto found = Lookup(section, key, file);
  if (!found || found->empty()) return def;
  std::string_view s = *found;
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint32_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(s[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

bool WritePrivateProfileString(std::string_view section, const char* key, const char* value, const std::string& file) {
  if (!Writable(section, key, value)) return false;
  IniText t = Load(file);
  if (t.unreadable) return false;  // writing would lose what cannot be read
  auto r = FindSection(t, section);
  if (key == nullptr) {
    if (!r) return true;
    t.Erase(r->header, r->end);
    return Save(t, file);
  }
  if (!r) {
    if (value == nullptr) return true;
    if (!t.lines.empty() && !Trim(t.lines.back()).empty()) t.Append({});
    t.Append("[" + std::string(Trim(section)) + "]");
    t.Append(std::string(Trim(key)) + "=" + value);
    return Save(t, file);
  }
  if (auto i = FindKey(t, *r, key)) {
    if (value == nullptr) {
      t.Erase(*i, *i + 1);
    } else {
      std::string spelled(EntryOf(t.lines[*i])->key);
      t.lines[*i] = spelled + "=" + value;
    }
    return Save(t, file);
  }
  if (value == nullptr) return true;
  // After the section's last non-blank line, so the blank line before the next section stays.
  size_t at = r->end;
  while (at > r->header + 1 && Trim(t.lines[at - 1]).empty()) --at;
  t.Insert(at, std::string(Trim(key)) + "=" + value);
  return Save(t, file);
}

bool WritePrivateProfileInt(std::string_view section, std::string_view key, long value, const std::string& file) {
  std::string k(key);
  std::string v = std::to_string(value);
  return WritePrivateProfileString(section, k.c_str(), v.c_str(), file);
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file) {
  IniText t = Load(file);
  std::vector<std::string> names;
  for (const auto& l : t.lines)
    if (auto s = SectionOf(l)) AddUnique(names, *s);
  return names;
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::string& file) {
  IniText t = Load(file);
  std::vector<std::string> keys;
  if (auto r = FindSection(t, section))
    for (size_t i = r->header + 1; i < r->end; ++i)
      if (auto e = EntryOf(t.lines[i])) AddUnique(keys, e->key);
  return keys;
}

bool HasPrivateProfileSection(std::string_view section, const std::string& file) {
  return FindSection(Load(file), section).has_value();
}

}  // namespace vd
