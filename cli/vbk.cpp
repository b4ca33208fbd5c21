/*
 * Lists, unpacks and writes backup files, and reports the outcome as an exit status. RunVbk parses
 * the options once and hands them to List, Extract or Create. List and Extract share OpenBackup,
 * which checks the header before the records are walked with NextRecord; Extract then turns each
 * record's path into checked host names, opens the folders level by level and writes each file
 * under a temporary name first. Create checks its arguments, walks a host folder, feeds the
 * entries to a BackupWriter and renames the finished file into place.
 */
#include "cli/vbk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/dosname.h"
#include "backup/drivewalk.h"
#include "backup/format.h"
#include "backup/reader.h"
#include "backup/writer.h"
#include "platform/codepage.h"
#include "platform/fd.h"

namespace vd::cli {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitPartial = 1;  // done, but some entries were refused or damaged
constexpr int kExitFailed = 2;   // bad usage or nothing done

constexpr const char* kUsage =
    "usage: vbk list FILE\n"
    "       vbk extract FILE DIR [--password P]\n"
    "       vbk create [--compress] [--password P] [--description TEXT] [--force] --drive C DIR FILE\n"
    "An existing FILE is replaced only with --force.\n"
    "A password given as \"-\" is read from standard input.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return kExitFailed;
}

// Text from a backup file (OEM) made fit for a terminal: UTF-8, control characters as '?'.
std::string Shown(std::string_view oem) {
  std::string safe(oem);
  // The test runs on the OEM bytes, while one character is still one byte. The cast matters where
  // char is signed: 0x81 would otherwise be negative, count as less than 0x20 and turn into '?'.
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return OemToUtf8(safe);
}

// The command line after the subcommand: options (with or without a value) and the rest.
struct Args {
  std::vector<std::string> positional;
  std::optional<std::string> password, description, drive;
  bool compress = false;
  bool force = false;  // create: an existing FILE may be replaced
};

// On nullopt RunVbk prints the usage text. With allowCreateOptions false, the options of create
// end in the unknown-option branch. A lone "-" is an ordinary argument, but a file name that
// begins with two dashes needs a path in front, such as ./--x.
std::optional<Args> ParseArgs(int argc, char** argv, bool allowCreateOptions) {
  Args a;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the value and moves i past it. It fails when no argument is left
    // or the slot is already filled, so a repeated --password is an error. The value is not
    // examined: in "--password --force" the password is "--force".
    auto value = [&](std::optional<std::string>& slot) {
      if (i + 1 >= argc || slot) return false;
      slot = argv[++i];
      return true;
    };
    if (arg == "--password") {
      if (!value(a.password)) return std::nullopt;
    } else if (allowCreateOptions && arg == "--description") {
      if (!value(a.description)) return std::nullopt;
    } else if (allowCreateOptions && arg == "--drive") {
      if (!value(a.drive)) return std::nullopt;
    } else if (allowCreateOptions && arg == "--compress") {
      a.compress = true;
    } else if (allowCreateOptions && arg == "--force") {
      a.force = true;
    } else if (arg.starts_with("--")) {
      std::fprintf(stderr, "vbk: unknown option %s\n", argv[i]);
      return std::nullopt;
    } else {
      a.positional.emplace_back(arg);
    }
  }
  return a;
}

// The password as OEM text: "-" reads one line from standard input.
std::optional<std::string> PasswordOem(std::string given) {
  if (given == "-") {
    std::getline(std::cin, given);
    // Input with CR LF line ends leaves the carriage return on the line, where it would count as
    // part of the password.
    if (!given.empty() && given.back() == '\r') given.pop_back();
  }
  auto oem = Utf8ToOem(given);
  if (!oem) std::fputs("vbk: the password has characters outside code page 437\n", stderr);
  return oem;
}

// The caller supplies the stream and keeps it; List and Extract declare it before the reader, so
// it is destroyed after it. A returned reader has its header read, which is why they use Header()
// without a further check.
std::optional<BackupReader> OpenBackup(std::ifstream& in, const std::string& file) {
  in.open(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vbk: cannot open %s: %s\n", file.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  BackupReader reader(in);
  const BackupStatus status = reader.ReadHeader();
  if (status != BackupStatus::kOk) {
    std::fprintf(stderr, "vbk: %s: %s\n", file.c_str(),
                 status == BackupStatus::kNotBackup ? "not a Vardel backup file" : BackupStatusText(status));
    return std::nullopt;
  }
  return reader;
}

// ---- list ----

int List(const Args& args) {
  if (args.positional.size() != 1) return Usage();
  const std::string& file = args.positional[0];
  std::ifstream in;
  auto reader = OpenBackup(in, file);
  if (!reader) return kExitFailed;
  const BackupHeader& h = reader->Header();
  // The "?" stays when the time cannot be turned into local time.
  char when[64] = "?";
  const std::time_t t = h.time;
  if (std::tm tm{}; localtime_r(&t, &tm)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
  std::printf("Description: %s\n", Shown(h.description).c_str());
  // Drive numbers run from 0 for A to 2 for C, as Create stores them.
  if (h.drive <= 2)
    std::printf("Drive: %c:\n", h.DriveLetter());
  else
    std::printf("Drive: unknown (%u)\n", h.drive);
  std::printf("Saved at: %s\n", when);
  std::printf("Compressed: %s\n", reader->Compressed() ? "yes" : "no");
  std::printf("Password: %s\n", h.HasPassword() ? "set" : "none");
  std::printf("Files: %u\n", h.fileCount);
  std::printf("%10s %10s  %s\n", "size", "stored", "path");
  int rc = kExitOk;
  BackupRecord r;
  while (reader->NextRecord(r)) {
    if (r.IsDirectory()) {
      std::printf("%10s %10s  %s\n", "<DIR>", "", Shown(r.path).c_str());
      continue;
    }
    // Only the length is asked for and the data stays unread, so the loop relies on NextRecord to
    // go past it.
    std::printf("%10u %10llu  %s\n", r.size, static_cast<unsigned long long>(reader->DataLength()),
                Shown(r.path).c_str());
    // A file cut short is still listed and the walk goes on; the exit status remembers it.
    if (!reader->DataComplete()) {
      std::fprintf(stderr, "vbk: %s: %s: %s\n", file.c_str(), Shown(r.path).c_str(),
                   BackupStatusText(BackupStatus::kTruncated));
      rc = kExitPartial;
    }
  }
  return rc;
}

// ---- extract ----

// Why a component of a path in a backup may not become a host name, or nullptr.
const char* ComponentFault(std::string_view c) {
  // Empty names are taken out first because find_first_not_of answers npos for them too. The dots
  // test refuses a run of dots of any length, so "..." goes the same way as "..".
  if (c.empty()) return "empty name";
  if (c.find_first_not_of('.') == std::string_view::npos) return "\".\" or \"..\"";
  for (unsigned char ch : c)
    if (ch < 0x20 || ch == 0x7F ||
        std::string_view("/\\:*?\"<>|").find(static_cast<char>(ch)) != std::string_view::npos)
      return "character not allowed in a name";
  if (IsDosDeviceName(c)) return "device name";
  return nullptr;
}

// Splits a palmtop path "C:\DIR\FILE" of the backup's drive into host names (UTF-8).
std::optional<std::vector<std::string>> HostComponents(std::string_view path, char drive, std::string& why) {
  if (drive == '?') {
    why = "the backup's drive number is unknown";
    return std::nullopt;
  }
  if (path.size() < 3 || AsciiUpper(path[0]) != drive || path[1] != ':' || path[2] != '\\') {
    why = std::string("not a path on drive ") + drive + ":";
    return std::nullopt;
  }
  // C:\DOS\A.TXT leaves DOS\A.TXT, which is cut at 3 into DOS and then A.TXT. A trailing
  // backslash, or a bare C:\, gives an empty last component and is refused. A result therefore
  // holds at least one name, which Run needs for size() - 1 and back().
  std::vector<std::string> parts;
  std::string_view rest = path.substr(3);
  for (;;) {
    const std::size_t cut = rest.find('\\');
    const std::string_view c = rest.substr(0, cut);
    if (const char* fault = ComponentFault(c)) {
      why = fault;
      return std::nullopt;
    }
    parts.push_back(OemToUtf8(c));
    if (cut == std::string_view::npos) break;
    rest = rest.substr(cut + 1);
  }
  return parts;
}

// Opens (making them as needed) the directories `names` below `root`, never following a
// symbolic link, so nothing outside the target folder is reached.
UniqueFd OpenDirs(int root, const std::vector<std::string>& names, std::size_t count, std::string& why) {
  // UniqueFd closes what it holds, so it gets a duplicate and the caller's root stays open for the
  // next record. With a count of 0, for a file directly in the drive's root, the duplicate itself
  // is the answer.
  UniqueFd dir(::dup(root));
  for (std::size_t i = 0; i < count && dir.Get() >= 0; ++i) {
    const char* n = names[i].c_str();
    // EEXIST is accepted whatever the existing entry is. The openat below decides, because
    // O_DIRECTORY and O_NOFOLLOW make it fail for a plain file or a symbolic link.
    if (::mkdirat(dir.Get(), n, 0777) != 0 && errno != EEXIST) {
      why = std::string("cannot make directory: ") + std::strerror(errno);
      return UniqueFd();
    }
    UniqueFd next(::openat(dir.Get(), n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.Get() < 0) {
      why = errno == ELOOP || errno == ENOTDIR ? "a component is not a directory"
                                               : std::string("cannot open directory: ") + std::strerror(errno);
      return UniqueFd();
    }
    // The parent is let go only now, since the new directory was opened relative to it.
    dir = std::move(next);
  }
  return dir;
}

// Unpacks the records of one reader below one directory. It borrows the reader and the root
// descriptor, so both must outlive it, as they do in Extract. A refused or failed entry is counted
// in problems_ and the walk goes on with the next record.
class Extractor {
 public:
  Extractor(BackupReader& reader, int root) : reader_(reader), root_(root) {}

  int Run() {
    const char drive = reader_.Header().DriveLetter();
    BackupRecord r;
    while (reader_.NextRecord(r)) {
      std::string why;
      auto parts = HostComponents(r.path, drive, why);
      if (!parts) {
        Problem(r.path, "refused path (" + why + ")");
        continue;
      }
      // A directory record has its whole path made. A file record has all but the last name made:
      // for DOS\A.TXT the count is 1, and A.TXT is left as the file's name.
      if (r.IsDirectory()) {
        if (OpenDirs(root_, *parts, parts->size(), why).Get() < 0) Problem(r.path, why);
        continue;
      }
      UniqueFd dir = OpenDirs(root_, *parts, parts->size() - 1, why);
      if (dir.Get() < 0) {
        Problem(r.path, why);
        continue;
      }
      File(r, dir.Get(), parts->back());
    }
    return problems_ == 0 ? kExitOk : kExitPartial;
  }

 private:
  void Problem(std::string_view path, const std::string& what) {
    ++problems_;
    std::fprintf(stderr, "vbk: %s: %s\n", Shown(path).c_str(), what.c_str());
  }

  // Gives the finished temporary file its name unless that name is taken; the reason
  // when it cannot. A hard link cannot replace a file; where the file system has no hard
  // links, a rename after a check does the same.
  static std::string GiveName(int dir, const std::string& temp, const std::string& name) {
    // After a link the file has two names until File removes the temporary one. After the rename
    // further down the temporary name is already gone, and that removal finds nothing.
    if (::linkat(dir, temp.c_str(), dir, name.c_str(), 0) == 0) return {};
    struct stat st;
    // errno is tested first because fstatat may change it. AT_SYMLINK_NOFOLLOW makes a dangling
    // symbolic link count as a taken name.
    if (errno == EEXIST || ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
      return "already exists; not overwritten";
    if (::renameat(dir, temp.c_str(), dir, name.c_str()) == 0) return {};
    return std::string("cannot create: ") + std::strerror(errno);
  }

  // Writes the file's data to a temporary file beside it and gives it its name only
  // when the data is complete; an existing file is never replaced.
  void File(const BackupRecord& r, int dir, const std::string& name) {
    // The process number and a rising serial keep the names apart, as in .vbk-1234-1 and
    // .vbk-1234-2; O_EXCL makes the open fail if the name exists.
    const std::string temp = ".vbk-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_);
    UniqueFd out(::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.Get() < 0) {
      Problem(r.path, std::string("cannot create: ") + std::strerror(errno));
      return;
    }
    bool writeFailed = false;
    // Returning false asks ReadData to stop. writeFailed records why, so a host write error is
    // reported ahead of the reader's status.
    const BackupDataResult result = reader_.ReadData([&](std::span<const std::uint8_t> piece) {
      if (WriteFull(out.Get(), piece.data(), piece.size())) return true;
      writeFailed = true;
      return false;
    });
    // Closed before it gets its name, since some file systems report a write error only at close.
    const bool closed = out.Close();
    std::string fault;
    if (writeFailed || !closed)
      fault = "write error";
    else if (result.status != BackupStatus::kOk && result.status != BackupStatus::kDamagedChunk)
      fault = std::string(BackupStatusText(result.status)) + "; not extracted";
    else
      fault = GiveName(dir, temp, name);
    ::unlinkat(dir, temp.c_str(), 0);
    // A file with damaged chunks has its name by now, but it is still reported and makes the exit
    // status partial.
    if (!fault.empty())
      Problem(r.path, fault);
    else if (result.status == BackupStatus::kDamagedChunk)
      Problem(r.path, std::to_string(result.damagedChunks) + " damaged chunk(s) left out");
  }

  BackupReader& reader_;
  int root_;
  int problems_ = 0;
  unsigned serial_ = 0;
};

int Extract(const Args& args) {
  if (args.positional.size() != 2) return Usage();
  const std::string& file = args.positional[0];
  const std::string& target = args.positional[1];
  std::ifstream in;
  auto reader = OpenBackup(in, file);
  if (!reader) return kExitFailed;
  // The password is settled before the target folder is made, so a wrong one leaves no new folder
  // behind. When the backup has none, a given --password is ignored.
  const std::string stored = reader->Header().Password();
  if (!stored.empty()) {
    if (!args.password) {
      std::fputs("vbk: the backup is protected by a password: give it with --password\n", stderr);
      return kExitFailed;
    }
    const auto given = PasswordOem(*args.password);
    if (!given) return kExitFailed;
    if (*given != stored) {
      std::fputs("vbk: wrong password\n", stderr);
      return kExitFailed;
    }
  }
  if (::mkdir(target.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "vbk: cannot make %s: %s\n", target.c_str(), std::strerror(errno));
    return kExitFailed;
  }
  // O_DIRECTORY rejects an existing target that is not a folder. The target itself may be a
  // symbolic link to one; the rule against following links begins below it, in OpenDirs.
  UniqueFd root(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.Get() < 0) {
    std::fprintf(stderr, "vbk: cannot open %s: %s\n", target.c_str(), std::strerror(errno));
    return kExitFailed;
  }
  return Extractor(*reader, root.Get()).Run();
}

// ---- create ----

// The low 16 bits of the system's millisecond counter.
std::uint16_t NewSeed() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // A clock reading of 70 seconds gives 70000, and the cast keeps 70000 - 65536 = 4464.
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint16_t>(ms);
}

// Copies one host file into the backup; false (with a message) when it cannot be read.
bool SaveFile(BackupWriter& writer, const DriveWalkEntry& e, std::string& why) {
  std::ifstream in(e.host, std::ios::binary);
  if (!in) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (!writer.BeginFile(e.path)) return true;  // the writer's failure is checked by the caller
  std::vector<char> block(1 << 16);
  // A short last read puts the stream in a failed state but still delivers data, so gcount is used
  // before the loop tests the stream again. A file of 70000 bytes arrives as 65536 and then 4464.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // A refused write while the writer has not failed means the file is too large for one record.
    // The loop is left with break, not return, so that EndFile still ends the record.
    if (got > 0 && !writer.WriteData({reinterpret_cast<const std::uint8_t*>(block.data()), got})) {
      if (!writer.Failed()) why = "4 GiB or larger; only the start was saved";
      break;
    }
  }
  if (in.bad() && why.empty()) why = "read error; only the start was saved";
  writer.EndFile();
  return why.empty();
}

int Create(const Args& args) {
  if (args.positional.size() != 2 || !args.drive) return Usage();
  const std::string& source = args.positional[0];
  const std::string& file = args.positional[1];
  std::string letter = *args.drive;
  // Both C and C: are accepted, in either case; "c:" becomes "c" and is stored as 'C' - 'A' = 2.
  if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
  if (letter.size() != 1 || AsciiUpper(letter[0]) < 'A' || AsciiUpper(letter[0]) > 'C') {
    std::fputs("vbk: --drive must be A, B or C\n", stderr);
    return kExitFailed;
  }
  BackupHeader header;
  header.drive = static_cast<std::uint16_t>(AsciiUpper(letter[0]) - 'A');
  header.compressed = args.compress ? 1 : 0;
  header.time = static_cast<std::uint32_t>(std::time(nullptr));
  if (args.description) {
    auto oem = Utf8ToOem(*args.description);
    // The length is measured after conversion, so an accented letter that takes two bytes in UTF-8
    // counts once.
    if (!oem || oem->size() > kBackupDescriptionMax || oem->find('\0') != std::string::npos) {
      std::fputs("vbk: the description must be at most 80 characters of code page 437\n", stderr);
      return kExitFailed;
    }
    header.description = *oem;
  }
  // The header gets its seed even without a password. A given password is set below with that same
  // seed.
  if (!header.SetPassword("", NewSeed())) return kExitFailed;
  if (args.password) {
    auto oem = PasswordOem(*args.password);
    if (!oem) return kExitFailed;
    if (!header.SetPassword(*oem, header.seed)) {
      std::fputs("vbk: the password must be at most 16 characters\n", stderr);
      return kExitFailed;
    }
  }

  struct stat st;
  if (::stat(source.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "vbk: %s is not a folder\n", source.c_str());
    return kExitFailed;
  }
  struct stat existing;
  // lstat also counts a dangling symbolic link as an existing FILE.
  if (!args.force && ::lstat(file.c_str(), &existing) == 0) {
    std::fprintf(stderr, "vbk: %s already exists (give --force to replace it)\n", file.c_str());
    return kExitFailed;
  }
  // Walked before the temporary file exists, so a backup written into its own source folder does
  // not list that file.
  DriveWalk walk = WalkHostFolder(source, AsciiUpper(letter[0]));

  // Written under a temporary name beside FILE and renamed into place when complete.
  std::string temp = file + ".XXXXXX";
  // mkstemp replaces the X characters and creates the file, which the stream below opens again by
  // name. It lies in FILE's folder because rename cannot cross file systems.
  if (!UniqueFd(::mkstemp(temp.data()))) {
    std::fprintf(stderr, "vbk: cannot create %s: %s\n", file.c_str(), std::strerror(errno));
    return kExitFailed;
  }
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  BackupWriter writer(out);
  writer.Begin(header);
  std::uint32_t dirs = 0;
  for (const auto& e : walk.entries) {
    if (writer.Failed()) break;
    std::string why;
    if (e.directory) {
      writer.AddDirectory(e.path);
      ++dirs;
    } else if (!SaveFile(writer, e, why)) {
      walk.refused.push_back(e.host + ": " + why);
    }
  }
  writer.Finish();
  // Closing flushes the stream, so a full disk shows in out before the rename is tried.
  out.close();
  // mkstemp made the file private; a backup gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The tests run from left to right, so chmod and rename are reached only when everything was
  // written. With a umask of 022 the mode is 0666 & ~022 = 0644. umask gives its value only while
  // setting a new one, hence the pair of calls above.
  if (writer.Failed() || !out || ::chmod(temp.c_str(), 0666 & ~mask) != 0 ||
      std::rename(temp.c_str(), file.c_str()) != 0) {
    std::fprintf(stderr, "vbk: write error on %s\n", file.c_str());
    std::remove(temp.c_str());
    return kExitFailed;
  }
  // The list holds what the walk refused and also the files SaveFile could not save in full.
  for (const auto& r : walk.refused) std::fprintf(stderr, "vbk: not saved: %s\n", r.c_str());
  std::printf("%u file(s) and %u director%s saved in %s\n", writer.FileCount(), dirs, dirs == 1 ? "y" : "ies",
              file.c_str());
  if (!walk.refused.empty()) {
    std::fprintf(stderr, "vbk: %zu entr%s not saved\n", walk.refused.size(), walk.refused.size() == 1 ? "y" : "ies");
    return kExitPartial;
  }
  return kExitOk;
}

}  // namespace

int RunVbk(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view cmd = argv[1];
  const bool create = cmd == "create";
  auto args = ParseArgs(argc, argv, create);
  if (!args) return Usage();
  // list takes no password, so giving one ends in the usage text, as an unknown subcommand does.
  if (cmd == "list" && !args->password) return List(*args);
  if (cmd == "extract") return Extract(*args);
  if (create) return Create(*args);
  return Usage();
}

}  // namespace vd::cli
