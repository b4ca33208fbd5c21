// vardel-cli: the command-line client of the palmtop's Filer server.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "cli/vbk.h"
#include "palmtop/detect.h"

namespace {

using namespace vd::cli;

const char kUsage[] =
    "usage: vardel-cli [--port N | --device PATH] [--speed N] COMMAND [ARGS]\n"
    "       vardel-cli --help | --version\n"
    "\n"
    "Options (defaults: the port and speed stored in VARDEL.INI, else COM1 at 19200):\n"
    "  --port N       serial port COM1..COM4 (through the port map)\n"
    "  --device PATH  use this serial device as the port of this run\n"
    "  --speed N      1200, 2400, 4800, 9600, 19200, 38400 or 57600 bit/s\n"
    "\n"
    "Commands (palmtop paths like C:\\_DAT\\FILE.TXT; '/' works as '\\'; default drive C:):\n"
    "  probe                          is a palmtop answering on the port?\n"
    "  detect                         try every port and speed; prints the one found\n"
    "  drives                         the palmtop's drive letters\n"
    "  free [D:]                      free bytes on a palmtop drive\n"
    "  dir [PATH]                     list a palmtop directory\n"
    "  get PALMTOP-PATH [PC-PATH]     copy a file from the palmtop\n"
    "  put PC-PATH [PALMTOP-PATH]     copy a file to the palmtop\n"
    "  del PATH                       delete a palmtop file\n"
    "  ren OLD NEW                    rename a palmtop file or directory\n"
    "  md PATH                        make a palmtop directory\n"
    "  rd PATH                        remove an empty palmtop directory\n"
    "  view [--raw] [--page N | --all] PATH\n"
    "                                 the file viewer's lines of page N (from 0; default 0) or\n"
    "                                 of every page; PATH is a palmtop path when it starts\n"
    "                                 with a drive (C:\\DOCS\\A.TXT), else a PC file; --raw\n"
    "                                 shows the bytes without the OEM-to-ANSI conversion\n"
    "  backup [--no-compress] [--description TEXT] [--password -] DRIVE: FILE.VBK\n"
    "                                 save a whole palmtop drive into one backup file; a\n"
    "                                 stopped or failed backup leaves an older FILE.VBK as it was\n"
    "  restore [--password -] [--drive D:] FILE.VBK\n"
    "                                 write a backup back to its drive (or to D:); existing\n"
    "                                 files are replaced\n"
    "                                 (--password - reads the password from standard input)\n"
    "  sync [--dry-run] [--delete] [--newer | --checksum] [--short-names] SOURCE DEST\n"
    "                                 bring folder DEST in step with folder SOURCE (each a PC\n"
    "                                 folder or a palmtop folder like C:\\DOCS): prints the plan,\n"
    "                                 then copies what is new or changed; --delete also deletes\n"
    "                                 what only DEST has; --newer copies only files newer than\n"
    "                                 DEST's; --checksum compares the contents; --short-names\n"
    "                                 gives PC names without an 8.3 form their FAT short names\n"
    "                                 on the palmtop; exit status 1 when anything was left out\n"
    "  vbk ...                        backup-file tools on the PC (\"vardel-cli vbk\" for help)\n";

// Prints the reason and the whole usage text on standard error; --help prints the same text on
// standard output and succeeds.
int UsageError(const std::string& text) {
  std::fprintf(stderr, "vardel-cli: %s\n%s", text.c_str(), kUsage);
  return kExitUsage;
}

// The value of option `name` at argv[i] ("--name VALUE" or "--name=VALUE"); advances i.
bool OptionValue(const char* name, int argc, char** argv, int& i, std::string& value) {
  // "--port=2" leaves i where it is, "--port 2" moves it to the value, and "--ports" does not
  // match because the name must end there. A missing value gives an empty string, which the
  // callers' own checks refuse. On false, i is unchanged.
  const std::size_t n = std::strlen(name);
  if (std::strncmp(argv[i], name, n) != 0) return false;
  if (argv[i][n] == '=') {
    value = argv[i] + n + 1;
    return true;
  }
  if (argv[i][n] != '\0') return false;
  value = i + 1 < argc ? argv[++i] : "";
  return true;
}

bool ParseNumber(const std::string& text, unsigned long& out) {
  // Digits only, so signs and blanks are refused. A limit of nine digits keeps the value to
  // 999999999, which fits even a 32-bit unsigned long; `out` is set only on success.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
  out = std::strtoul(text.c_str(), nullptr, 10);
  return true;
}

// One row of the command table. Without `ownOptions`, main refuses arguments that look like
// options before the command runs.
struct Command {
  const char* name;
  int (*run)(Session&, const Args&);
  bool ownOptions = false;  // the command reads options of its own
};

// main takes the row whose name matches exactly; a new command needs a row here and its line in
// kUsage. vbk is absent because main hands it over before the table is searched.
constexpr Command kCommands[] = {
    {"probe", CmdProbe},
    {"detect", CmdDetect},
    {"drives", CmdDrives},
    {"free", CmdFree},
    {"dir", CmdDir},
    {"get", CmdGet},
    {"put", CmdPut},
    {"del", CmdDelete},
    {"ren", CmdRename},
    {"md", CmdMakeDir},
    {"rd", CmdRemoveDir},
    {"view", CmdView, true},
    {"backup", CmdBackup, true},
    {"restore", CmdRestore, true},
    {"sync", CmdSync, true},
};

}  // namespace

int main(int argc, char** argv) {
  // The stored settings come first, so each option on the command line overrides just its own
  // value.
  LinkOptions options = StoredLinkOptions();
  int i = 1;
  // Global options end at the first argument without a leading '-', which is taken as the command.
  // The step ++i comes on top of the one OptionValue makes for a separate value.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string value;
    unsigned long number = 0;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("vardel-cli " VARDEL_VERSION);
      return kExitOk;
    }
    if (OptionValue("--port", argc, argv, i, value)) {
      // `number` is valid only after ParseNumber succeeded, so the range is tested after it.
      if (!ParseNumber(value, number) || number < 1 || number > 4) return UsageError("--port takes 1 to 4");
      options.port = static_cast<int>(number);
      options.portGiven = true;
    } else if (OptionValue("--device", argc, argv, i, value)) {
      // The device does not replace the port number: it is tied to options.port, so "--port 2
      // --device PATH" makes PATH act as COM2 for this run.
      if (value.empty()) return UsageError("--device takes a device path");
      options.device = value;
      options.portGiven = true;
    } else if (OptionValue("--speed", argc, argv, i, value)) {
      bool known = ParseNumber(value, number);
      // `known` first says whether the text is a number, then whether that number is one of
      // kDetectSpeeds; a number that is not listed passes the first test and fails the second.
      if (known) {
        known = false;
        for (unsigned s : vd::kDetectSpeeds) known = known || s == number;
      }
      if (!known) return UsageError("--speed takes 1200, 2400, 4800, 9600, 19200, 38400 or 57600");
      options.speed = static_cast<unsigned>(number);
    } else {
      return UsageError(std::string("unknown option ") + argv[i]);
    }
  }
  if (i >= argc) return UsageError("no command given");
  const std::string name = argv[i];
  // Handled before a Session exists, as these tools work on PC files and need no port. "vbk" stays
  // as the first element of the passed argv.
  if (name == "vbk") return vd::cli::RunVbk(argc - i, argv + i);
  const Args args(argv + i + 1, argv + argc);
  // A lone "-" passes the option test below, which asks for more than one character.
  for (const Command& c : kCommands) {
    if (name == c.name) {
      // Options go before the command; after it an option is a mistake, not a path.
      for (const std::string& arg : args)
        if (!c.ownOptions && arg.size() > 1 && arg[0] == '-') return UsageError("unknown option " + arg);
      // Created only once the arguments are accepted, since it sets up the link. It lives until
      // the command has returned, and its destructor then disconnects.
      Session session(options);
      return c.run(session, args);
    }
  }
  return UsageError("unknown command " + name);
}
