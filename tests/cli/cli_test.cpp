// vardel-cli as a user runs it: a child process talking to the palmtop emulator over a
// pseudo-terminal, on temporary folders.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "platform/serial.h"

namespace vd {
namespace {

using test::CliTest;
using test::Names;
using test::ReadText;
using test::RunResult;
using test::SetLocalTime;
using test::WriteFile;
namespace fs = std::filesystem;

TEST_F(CliTest, DirListsEntriesInThePalmtopsOrderAsTheFileListShowsThem) {
  // Has to come before the next line: create_directory makes a single level, so _DAT must already
  // exist when SUB is created in it.
  WriteFile(palmtop / "_DAT/NOTES.TXT", "12345");
  fs::create_directory(palmtop / "_DAT/SUB");
  SetLocalTime(palmtop / "_DAT/NOTES.TXT", 2001, 2, 3, 4, 5, 6);
  SetLocalTime(palmtop / "_DAT/SUB", 1999, 12, 31, 23, 59, 58);
  // The client finds this file through VARDEL_CONFIG_DIR, which Env() sets. Fixing the date format
  // here keeps the expected lines independent of the machine's own settings.
  WriteFile(config / "VARDEL.INI", "[Intl]\nsShortDate=dd.MM.yyyy\nsDate=.\n");
  const RunResult r = Cli({"dir", "C:\\_DAT"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines;
  // Cuts the output at each newline: "a\nb\n" gives "a" from 0 and "b" from 2, then the search
  // from 4 finds nothing and ends the loop. Text after the last newline would not be counted as a
  // line.
  for (std::size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(r.out.substr(at, nl - at));
  ASSERT_EQ(lines.size(), 3u) << r.out;  // ".." and the two entries; no line for the folder itself
  // A prefix check, because the test sets no time for the parent entry and its date is therefore
  // unknown.
  EXPECT_EQ(lines[0].find("        ..   <DIR>"), 0u) << lines[0];
  // Day, month and two digits of the year, then hours and minutes: 2001-02-03 04:05:06 becomes
  // "03.02.01 04:05", with the seconds cut off and not rounded. The 58 seconds of SUB likewise
  // leave 23:59.
  EXPECT_EQ(lines[1], "NOTES   .TXT         5 03.02.01 04:05");
  EXPECT_EQ(lines[2], "SUB          <DIR>     31.12.99 23:59");
  // Other spellings of the same directory: '/' for '\', lower case, no drive.
  for (const char* spelling : {"C:/_DAT", "c:\\_dat\\", "/_dat", "_DAT"}) {
    // Comparing the whole output with the first run also covers the ".." line, whose date could
    // not be written down above.
    const RunResult again = Cli({"dir", spelling});
    EXPECT_EQ(again.status, 0) << spelling << ": " << again.err;
    EXPECT_EQ(again.out, r.out) << spelling;
  }
}

TEST_F(CliTest, GetAndPutCopyFilesByteForByte) {
  const std::string content = test::BinaryBytes(10000);  // several blocks, every byte value
  WriteFile(palmtop / "_DAT/DATA.BIN", content);
  WriteFile(pc / "up.bin", content + "tail");
  fs::create_directory(pc / "in");

  RunResult r = Cli({"get", "C:\\_DAT\\DATA.BIN", pc / "copy.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no progress when standard error is no terminal
  EXPECT_EQ(ReadText(pc / "copy.bin"), content);
  r = Cli({"get", "c:/_dat/data.bin", pc / "in"});  // into a folder, under its own name
  ASSERT_EQ(r.status, 0) << r.err;
  // The name was typed as data.bin, but the copy carries the capitals of the palmtop's name.
  EXPECT_EQ(ReadText(pc / "in/DATA.BIN"), content);
  // An existing PC file is replaced.
  r = Cli({"get", "C:\\_DAT\\DATA.BIN", pc / "up.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The replaced file was four bytes longer than the new one, so an overwrite without truncation
  // would leave "tail" at the end and fail here.
  EXPECT_EQ(ReadText(pc / "up.bin"), content);
  // The exact list also shows that none of the three transfers left a temporary file behind.
  EXPECT_EQ(Names(pc.path()), (std::vector<std::string>{"copy.bin", "in", "up.bin"}));

  // The get above overwrote up.bin, so it is filled again. The extra "tail" tells it apart from
  // DATA.BIN, which already stands on the palmtop.
  WriteFile(pc / "up.bin", content + "tail");
  r = Cli({"put", pc / "up.bin"});  // to the root of C:, upper case
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(palmtop / "UP.BIN"), content + "tail");
  r = Cli({"put", pc / "up.bin", "C:\\_DAT"});  // into a directory
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(palmtop / "_DAT/UP.BIN"), content + "tail");
  r = Cli({"put", pc / "copy.bin", "C:/_DAT/OTHER.BIN"});  // under a new name
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(palmtop / "_DAT/OTHER.BIN"), content);
}

TEST_F(CliTest, FileAndDirectoryCommandsChangeThePalmtop) {
  WriteFile(palmtop / "OLD.TXT", "old");
  // The steps build on each other and must stay in this order: ren needs the folder from md for
  // its move into NEW, and rd works because del has emptied NEW again. rootAfter lists the root
  // alone, so LAST.TXT inside NEW does not appear in it.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> rootAfter;
  } steps[] = {
      {{"md", "C:\\NEW"}, {"NEW", "OLD.TXT"}},
      {{"ren", "C:\\OLD.TXT", "MID.TXT"}, {"MID.TXT", "NEW"}},
      {{"ren", "C:/MID.TXT", "C:/NEW/LAST.TXT"}, {"NEW"}},
      {{"del", "C:\\NEW\\LAST.TXT"}, {"NEW"}},
      {{"rd", "C:\\NEW"}, {}},
  };
  for (const auto& step : steps) {
    const RunResult r = Cli(step.args);
    EXPECT_EQ(r.status, 0) << step.args[0] << ": " << r.err;
    EXPECT_EQ(Names(palmtop.path()), step.rootAfter) << step.args[0];
  }
}

TEST_F(CliTest, FreeAndDrivesReportThePalmtopsDrives) {
  // D: is served from the PC folder just to have a second drive, and the two free sizes differ so
  // that an answer for the wrong drive is noticed.
  StartPalmtop({"--free", "C=777", "--drive", "D=" + pc.path().string(), "--free", "D=4096"});
  // Without an argument the command reports C: alone, although D: exists too.
  RunResult r = Cli({"free"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "C: 777 bytes free\n");
  r = Cli({"free", "d:"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "D: 4096 bytes free\n");
  r = Cli({"drives"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "C:\nD:\n");
}

TEST_F(CliTest, NamesWithoutAnOemFormAreRefused) {
  WriteFile(pc / "日本.txt", "x");
  // One command of each kind that takes a typed name. Ω does exist in code page 437 and € does
  // not, so the md case shows that a single character without a form is enough to refuse the whole
  // name.
  const std::vector<std::vector<std::string>> commands = {
      {"put", pc / "日本.txt", "C:\\日本.TXT"},
      {"get", "C:\\日本.TXT", pc / "x"},
      {"dir", "C:\\日本"},
      {"md", "C:\\Ω€"},
      {"ren", "C:\\A.TXT", "日本.TXT"},
  };
  for (const auto& args : commands) {
    const RunResult r = Cli(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.err.find("no form in the palmtop's character set"), std::string::npos) << args[0] << ": " << r.err;
  }
  // Nothing may have been created on either side: no folder from md, no file from put, and no "x"
  // from the refused get.
  EXPECT_EQ(Names(palmtop.path()), std::vector<std::string>{});
  EXPECT_EQ(Names(pc.path()), std::vector<std::string>{"日本.txt"});
}

// A PC name without an 8.3 form, put into a folder, travels under its FAT short name,
// unique in that folder, and the client says under which.
TEST_F(CliTest, PutOfANameWithoutAnEightThreeFormSendsItUnderItsShortName) {
  // This is what "long-name.txt" would become if it were merely cut to eight characters. The file
  // must survive, which the last line of the test checks.
  WriteFile(palmtop / "LONG-NAM.TXT", "the palmtop's own");
  // Three ways to a short name: "long-name" has nine characters, so six are kept and "~1" is
  // added; each character without an OEM form becomes "_"; the space in "my letter" is dropped,
  // which leaves exactly eight. A name that already fits is sent without a message.
  const struct {
    std::string pc;
    std::vector<std::string> to;  // the destination argument, if any
    std::string out;
    std::string palmtop;
  } cases[] = {
      {"long-name.txt", {}, "sent as LONG-N~1.TXT\n", "LONG-N~1.TXT"},
      {"日本.txt", {"C:\\"}, "sent as __.TXT\n", "__.TXT"},
      {"my letter.txt", {"C:/"}, "sent as MYLETTER.TXT\n", "MYLETTER.TXT"},
      {"PLAIN.TXT", {}, "", "PLAIN.TXT"},
  };
  for (const auto& c : cases) {
    // The file's contents are its own PC name, so a file that arrives under another one's name is
    // detected.
    WriteFile(pc / c.pc, c.pc);
    std::vector<std::string> args{"put", pc / c.pc};
    args.insert(args.end(), c.to.begin(), c.to.end());
    const RunResult r = Cli(args);
    ASSERT_EQ(r.status, 0) << c.pc << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.pc;
    EXPECT_EQ(vdtest::ReadText(palmtop / c.palmtop), c.pc);
  }
  EXPECT_EQ(vdtest::ReadText(palmtop / "LONG-NAM.TXT"), "the palmtop's own");
}

TEST_F(CliTest, TypedNamesTravelInTheOemCodePage) {
  const struct {
    const char* typed;
    // A \x escape takes in every hexadecimal digit that follows it. These work because a '.' or a
    // backslash comes next; before a letter from A to F or a digit the literal would have to be
    // split.
    std::string sent;
  } cases[] = {
      {"C:/CAFÉ.TXT", "C:\\CAF\x90.TXT"},     // É is 0x90 in code page 437
      {"c:/dir/é.txt", "C:\\DIR\\\x82.TXT"},  // ASCII letters made capitals, é kept
      {"_dat\\ñ½.bas", "C:\\_DAT\\\xA4\xAB.BAS"},
  };
  // The first call starts the emulator and the later ones reuse it, so its log holds the requests
  // of all three runs. Calling StartPalmtop in between would replace the emulator and its log.
  for (const auto& c : cases) Cli({"del", c.typed});  // nothing is there: only the requests matter
  std::vector<std::string> deletes;                   // the fields of each delete request, in order
  for (const vdtest::LoggedFrame& f : emulator->Frames()) {
    const std::vector<std::uint8_t> fields = f.Fields();
    // Type 4 is the delete request, the same number as in the "t4" fault options. Other frames of
    // the session are skipped.
    if (f.type == 4) deletes.emplace_back(fields.begin(), fields.end());
  }
  // One delete request per run, even though the file does not exist. This must be an ASSERT: the
  // loop below indexes cases by the number of requests and would run past its end if there were
  // more.
  ASSERT_EQ(deletes.size(), std::size(cases));
  // A search and not an equality test, since the fields are joined as raw bytes and may hold more
  // than the path.
  for (std::size_t i = 0; i < deletes.size(); ++i)
    EXPECT_NE(deletes[i].find(cases[i].sent), std::string::npos) << cases[i].typed;
}

TEST_F(CliTest, NamesWithCodePage437LettersGoBothWaysByteForByte) {
  const struct {
    const char* pc;
    // Capitals are made of ASCII letters alone: "é.txt" becomes "é.TXT" and "straße.bin" becomes
    // "STRAßE.BIN", with é and ß unchanged.
    const char* palmtop;  // the host name of the palmtop's file (its OEM name in UTF-8)
  } files[] = {{"ÄPFEL.TXT", "ÄPFEL.TXT"}, {"é.txt", "é.TXT"}, {"straße.bin", "STRAßE.BIN"}};
  for (const auto& f : files) {
    const std::string content = test::BinaryBytes(3000) + f.pc;
    WriteFile(pc / f.pc, content);
    RunResult r = Cli({"put", pc / f.pc});
    ASSERT_EQ(r.status, 0) << f.pc << ": " << r.err;
    EXPECT_EQ(ReadText(palmtop / f.palmtop), content) << f.pc;
    r = Cli({"get", std::string("C:\\") + f.palmtop, pc / "back"});
    ASSERT_EQ(r.status, 0) << f.pc << ": " << r.err;
    EXPECT_EQ(ReadText(pc / "back"), content) << f.pc;
  }
  const RunResult r = Cli({"dir"});
  // The name is padded to eight characters, not eight bytes: ÄPFEL has five letters and gets three
  // spaces. In UTF-8 it takes six bytes, so padding by bytes would give two spaces and shift the
  // columns.
  EXPECT_NE(r.out.find("ÄPFEL   .TXT"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("STRAßE  .BIN"), std::string::npos) << r.out;
  // Names() sorts by bytes: S is 0x53, while Ä and é start with 0xC3 and are ordered by their
  // second bytes, 0x84 and 0xA9.
  EXPECT_EQ(Names(palmtop.path()), (std::vector<std::string>{"STRAßE.BIN", "ÄPFEL.TXT", "é.TXT"}));
}

TEST_F(CliTest, FailuresEndWithANonzeroStatusAndLeaveNoPcFile) {
  fs::create_directory(palmtop / "FULL");
  WriteFile(palmtop / "FULL/F.TXT", "f");
  // linkWarning: the adapter's own warning ("HP File System: ...") comes before the
  // client's line; lookups the client words itself show none.
  const struct {
    std::vector<std::string> args;
    // 2 stands for a command line the client cannot make sense of (unknown option or command,
    // wrong arguments); 1 for a well-formed command that fails, which includes names and paths it
    // refuses.
    int status;
    // Searched for anywhere in standard error. Rows that begin with "vardel-cli: " and end with a
    // newline pin the wording up to the end of the line, so nothing may be appended there.
    const char* message;
    bool linkWarning;
  } cases[] = {
      {{"get", "C:\\NONE.TXT", pc / "none.txt"}, 1, "no such file on the palmtop", false},
      {{"get", "C:\\NODIR\\NONE.TXT", pc / "none.txt"}, 1, "no such file on the palmtop", false},
      {{"get", "C:\\FULL", pc / "full"}, 1, "is a directory", false},
      {{"get", "C:\\FULL\\F.TXT", pc / "no/such/folder"}, 1, "cannot create a file in", false},
      {{"put", pc / "missing.bin"}, 1, "missing.bin", false},
      {{"put", pc.path()}, 1, "is not a file", false},
      {{"del", "C:\\NONE.TXT"}, 1, "vardel-cli: no such file on the palmtop: C:\\NONE.TXT\n", false},
      {{"del", "C:\\FULL"}, 1, "C:\\FULL is a folder, not a file", false},
      {{"rd", "C:\\FULL"}, 1, "vardel-cli: folder is not empty: C:\\FULL\n", false},
      {{"rd", "C:\\FULL\\F.TXT"}, 1, "C:\\FULL\\F.TXT is a file, not a folder", false},
      {{"rd", "C:\\NONE"}, 1, "no such folder on the palmtop: C:\\NONE", false},
      {{"md", "C:\\FULL"}, 1, "vardel-cli: already exists: C:\\FULL\n", false},
      {{"md", "C:\\NODIR\\SUB"}, 1, "no such folder on the palmtop: C:\\NODIR", false},
      {{"dir", "C:\\NONE"}, 1, "cannot list C:\\NONE: no such folder on the palmtop", false},
      {{"ren", "C:\\NONE.TXT", "X.TXT"}, 1, "no such file on the palmtop: C:\\NONE.TXT", false},
      {{"ren", "C:\\FULL\\F.TXT", "C:\\FULL"}, 1, "already exists: C:\\FULL", false},
      // Names the palmtop cannot hold are refused before anything is sent.
      {{"md", "C:\\A B"}, 1, "not a valid palmtop name: \"A B\"", false},
      {{"del", "C:\\TOOLONGNAME.TXT"}, 1, "not a valid palmtop name: \"TOOLONGNAME.TXT\"", false},
      {{"ren", "C:\\FULL\\F.TXT", "F.TEXT"}, 1, "not a valid palmtop name: \"F.TEXT\"", false},
      {{"dir", "--bogus"}, 2, "unknown option --bogus", false},
      {{"dir", "C:\\" + std::string(300, 'A')}, 1, "the path is too long for the palmtop", false},
      {{"ren", "C:", "D:"}, 1, "a drive's root cannot be renamed", false},
      {{"del", "C-:\\X.TXT"}, 1, "':' may only follow the drive letter", false},
      {{"get", "C:\\"}, 1, "is a drive, not a file", false},
      {{"frobnicate"}, 2, "unknown command", false},
      {{"get"}, 2, "usage", false},
      {{"ren", "C:\\A"}, 2, "usage", false},
      {{"free", "C:\\FULL"}, 2, "usage", false},
  };
  // The cases share one palmtop and do not depend on each other, because each must leave both
  // sides as they were. The two checks after the loop prove that for all of them together.
  for (const auto& c : cases) {
    const RunResult r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[0] << ": " << r.err;
    // Tests both directions: the output must begin with the adapter's prefix if linkWarning is
    // set, and must not if it is clear, as it is in every row now.
    EXPECT_EQ(r.err.find("HP File System: ") == 0, c.linkWarning) << c.args[0] << ": " << r.err;
  }
  EXPECT_EQ(Names(pc.path()), std::vector<std::string>{});
  EXPECT_EQ(Names(palmtop.path()), std::vector<std::string>{"FULL"});
}

TEST_F(CliTest, ATransferThatFailsMidwayLeavesNoPartialFile) {
  // The palmtop refuses the second block of every transfer: a full drive when writing.
  StartPalmtop({"--fault", "t21#2:status", "--fault", "t12#2:status"});
  // Long enough for the faults to strike: even in blocks of 2048 bytes it takes three, so the
  // first is transferred and the second refused.
  const std::string content = test::BinaryBytes(5000);
  WriteFile(palmtop / "DATA.BIN", content);
  WriteFile(pc / "up.bin", content);
  RunResult r = Cli({"put", pc / "up.bin", "C:\\UP.BIN"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot send C:\\UP.BIN (the palmtop refused to write or close the file"), std::string::npos)
      << r.err;
  // The client must not guess at a cause: it says that the palmtop refused the write, not that the
  // drive is full.
  EXPECT_EQ(r.err.find("Drive full"), std::string::npos) << r.err;
  EXPECT_EQ(Names(palmtop.path()), std::vector<std::string>{"DATA.BIN"});
  // The same emulator serves both directions: the t21 fault hit the writes of the put, and the t12
  // fault hits the reads of this get.
  r = Cli({"get", "C:\\DATA.BIN", pc / "data.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot copy C:\\DATA.BIN"), std::string::npos) << r.err;
  EXPECT_EQ(Names(pc.path()), std::vector<std::string>{"up.bin"});
}

TEST_F(CliTest, BadOptionsAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "5", "probe"},
      {"--port", "x", "probe"},
      {"--speed", "1234", "probe"},
      {"--speed", "", "probe"},
      {"--device", "", "probe"},
      {"--verbose", "probe"},
      {},
  };
  for (const auto& args : cases) {
    // Run without an emulator and mostly without a device, since these errors have to be found
    // before any connection is tried.
    const RunResult r = CliOnly(args);
    // The last case has no arguments at all, so args[0] must not be touched for it.
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("usage: vardel-cli"), std::string::npos) << r.err;
  }
  const RunResult help = CliOnly({"--help"});
  // Help that was asked for goes to standard output with status 0; the same text after an error
  // goes to standard error with status 2.
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("get PALMTOP-PATH [PC-PATH]"), std::string::npos);
}

TEST_F(CliTest, ProbeAndDetectFindThePalmtop) {
  StartPalmtop();
  RunResult r = Cli({"--speed", "38400", "probe"});
  ASSERT_EQ(r.status, 0) << r.err;
  // A device given by path is reported as COM1, the port used when no --port is given.
  EXPECT_EQ(r.out, "HP Palmtop detected. COM1 (" + emulator->pty() + ") 38400\n");
  // Detection over COM1..COM4 of the port map: only COM3 opens.
  r = CliOnly({"detect"}, {"VARDEL_COM1=/nonexistent/tty", "VARDEL_COM2=/nonexistent/tty",
                           "VARDEL_COM3=" + emulator->pty(), "VARDEL_COM4=/nonexistent/tty"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Standard output carries just the result, so a script can read it; the progress lines go to
  // standard error. The palmtop answers at 57600, the first speed tried, so one "Testing" line is
  // expected.
  EXPECT_EQ(r.out, "COM3 57600\n");
  EXPECT_EQ(r.err, "Testing COM3 with 57600 baud ...\nHP Palmtop detected.\n");
}

TEST_F(CliTest, DetectTriesEverySpeedOnEachOpenPortFastestFirstAndSaysWhenNoneAnswers) {
  // On COM2 and COM4 every greeting arrives garbled, as at a wrong line speed.
  test::Emulator two(palmtop.path(), {"--fault", "t64:badcrc"}), four(palmtop.path(), {"--fault", "t64:badcrc"});
  const RunResult r = CliOnly({"detect"}, {"VARDEL_COM1=/nonexistent/tty", "VARDEL_COM2=" + two.pty(),
                                           "VARDEL_COM3=/nonexistent/tty", "VARDEL_COM4=" + four.pty()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  std::string tried;
  // The speed is the outer loop: both open ports are tried at 57600 before either is tried at
  // 38400. Seven speeds on two ports make 14 lines, and the ports that do not open get none.
  for (unsigned speed : {57600u, 38400u, 19200u, 9600u, 4800u, 2400u, 1200u})
    for (int port : {2, 4})
      tried += "Testing COM" + std::to_string(port) + " with " + std::to_string(speed) + " baud ...\n";
  // Must stop the test on failure: if the output were shorter than the expected lines, the substr
  // below would throw.
  ASSERT_EQ(r.err.substr(0, tried.size()), tried);
  const std::string rest = r.err.substr(tried.size());
  EXPECT_EQ(rest.find(test::kNoPalmtop), 0u) << rest;
  EXPECT_NE(rest.find("1. Check that your serial cable is connected to your PC and your HP Palmtop."),
            std::string::npos);
  EXPECT_NE(rest.find(test::kServerMode), std::string::npos) << rest;
}

TEST_F(CliTest, APortThatCannotBeUsedIsNamedWithTheReason) {
  test::SilentLine held;
  // Both objects live to the end of the test, so the line is still held while the loop runs.
  SerialPort holder;  // another program holds this line
  ASSERT_EQ(holder.OpenDevice(held.path()), SerialOpen::Ok);
  const struct {
    std::string device;
    // Appended directly to the "COM1 (device)" part of the message, hence the leading colon or
    // space.
    const char* reason;
  } cases[] = {
      {"/nonexistent/tty", ": no such serial device"},
      {"/dev/null", " cannot be opened: it is no serial device, or you may not use it"},
      {held.path(), " is in use by another program."},
  };
  for (const auto& c : cases) {
    for (const char* command : {"probe", "dir", "detect"}) {
      const RunResult r = CliOnly({"--device", c.device, command});
      EXPECT_EQ(r.status, 1) << c.device << " " << command;
      EXPECT_NE(r.err.find("COM1 (" + c.device + ")" + c.reason), std::string::npos) << command << ": " << r.err;
    }
  }
}

// Runs vardel-cli with standard error on a terminal, presses Ctrl+C once the progress
// display has shown `marker`, and collects the rest.
RunResult InterruptAfterProgress(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                 const std::string& marker = "%") {
  // The child gets the slave side as its standard error and so sees a terminal, without which it
  // shows no progress. The test reads what it prints from the master side.
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The parent closes its copies of the child's two ends right after this. If it kept the pipe's
  // write end open, reading standard output to its end would never finish.
  const pid_t pid = test::Spawn(test::BinDir() + "/vardel-cli", args, env, out[1], slave);
  ::close(out[1]);
  ::close(slave);
  std::string shown;
  pollfd p{master, POLLIN, 0};
  // Searches all the text so far, so a marker split over two reads is still found. Each wait lasts
  // at most 10 seconds; after a time-out the signal is sent all the same, and the caller's checks
  // show what went wrong.
  while (shown.find(marker) == std::string::npos && ::poll(&p, 1, 10000) == 1) {
    char buf[256];
    const ssize_t n = ::read(master, buf, sizeof buf);
    // On Linux, reading the master fails once the child has exited and the slave is closed, so an
    // error counts as the end here, not as a fault of the test.
    if (n <= 0) break;
    shown.append(buf, static_cast<std::size_t>(n));
  }
  ::kill(pid, SIGINT);
  RunResult r = test::Collect(pid, out[0], master);
  // Collect sees only what came after the loop, so the part already read is put in front.
  r.err = shown + r.err;
  return r;
}

TEST_F(CliTest, CtrlCStopsATransferAndLeavesNoPartialFile) {
  // A slow line (9600 bit/s, 1024-byte blocks): the whole file would take half a minute.
  StartPalmtop({"--baud", "9600"});
  const std::string content = test::BinaryBytes(40000);
  WriteFile(palmtop / "BIG.BIN", content);
  WriteFile(pc / "big.bin", content);
  WriteFile(pc / "keep.bin", "old contents");
  std::vector<std::string> env = Env();

  // The child is started without Cli(), so the device has to be passed by hand. --speed matches
  // the emulator's --baud.
  RunResult r = InterruptAfterProgress(
      {"--device", emulator->pty(), "--speed", "9600", "get", "C:\\BIG.BIN", pc / "keep.bin"}, env);
  // 130 is 128 plus 2, the number of SIGINT: the status shells use for a command ended by Ctrl+C.
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_NE(r.err.find("BIG.BIN"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bytes/s"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cancelled"), std::string::npos) << r.err;
  EXPECT_EQ(ReadText(pc / "keep.bin"), "old contents");
  EXPECT_EQ(Names(pc.path()), (std::vector<std::string>{"big.bin", "keep.bin"}));

  r = InterruptAfterProgress({"--device", emulator->pty(), "--speed", "9600", "put", pc / "big.bin", "C:\\UP.BIN"},
                             env);
  EXPECT_EQ(r.status, 130) << r.err;
  // Neither UP.BIN nor a temporary file may remain, so after Ctrl+C the client still has to use
  // the line to clean up on the palmtop.
  EXPECT_EQ(Names(palmtop.path()), std::vector<std::string>{"BIG.BIN"});

  // view: the staging folder inside TEMP goes with the partial copy.
  test::TempDir temp;
  // A folder of the test's own, so that anything left in it must come from this run.
  env.push_back("TEMP=" + temp.path().string());
  r = InterruptAfterProgress({"--device", emulator->pty(), "--speed", "9600", "view", "C:\\BIG.BIN"}, env);
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Names(temp.path()), std::vector<std::string>{});
}

TEST_F(CliTest, BackupAndRestoreAWholeDrive) {
  WriteFile(palmtop / "AUTOEXEC.BAT", "@ECHO OFF\r\n");
  fs::create_directories(palmtop / "_DAT" / "EMPTY");
  WriteFile(palmtop / "_DAT" / "NOTES.TXT", test::BinaryBytes(9000));
  WriteFile(palmtop / "_DAT" / "LOCKED.TXT", "cannot be read");
  const std::string file = (pc / "HP200_C.VBK").string();
  // The third file opened cannot be read: it is named, the rest is saved, the status is 1.
  StartPalmtop({"--fault", "t11#3:status"});
  RunResult r = Cli({"--speed", "57600", "backup", "--description", "before the reset", "C:", file});
  EXPECT_EQ(r.status, 1) << r.err;
  // Checked up to the folder alone, so it does not matter which of the two files in _DAT is opened
  // third.
  EXPECT_NE(r.err.find("not saved: C:\\_DAT\\"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("2 file(s)"), std::string::npos) << r.out;
  // Without the fault every file is saved and comes back byte for byte on an empty drive.
  StartPalmtop();
  r = Cli({"--speed", "57600", "backup", "--no-compress", "C:", file});
  ASSERT_EQ(r.status, 0) << r.err;
  test::TempDir empty;
  // StartPalmtop serves the `palmtop` folder, which still holds the originals; restoring there
  // would prove nothing. This emulator is therefore built directly on an empty folder.
  emulator = std::make_unique<test::Emulator>(empty.path());
  r = Cli({"--speed", "57600", "restore", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(empty / "_DAT" / "NOTES.TXT"), test::BinaryBytes(9000));
  EXPECT_EQ(ReadText(empty / "_DAT" / "LOCKED.TXT"), "cannot be read");
  EXPECT_EQ(ReadText(empty / "AUTOEXEC.BAT"), "@ECHO OFF\r\n");
  // No file lies in this folder, so it comes back only if the backup records folders in their own
  // right.
  EXPECT_TRUE(fs::is_directory(empty / "_DAT" / "EMPTY"));
  // A file that is no backup is refused.
  WriteFile(pc / "bad.vbk", "not a backup at all, not at all, not at all, not at all");
  r = Cli({"restore", (pc / "bad.vbk").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("File has not valid VARDEL backup format."), std::string::npos) << r.err;
  // A protected backup is not restored without its password, nor with a wrong one (standard
  // input is empty here), and the password is never printed.
  const std::string locked = (pc / "LOCKED.VBK").string();
  // Made from a folder on the PC, without a palmtop: CliOnly passes no device, and --drive
  // supplies the letter that a plain folder lacks.
  ASSERT_EQ(
      CliOnly({"vbk", "create", "--password", "secret", "--drive", "C", (palmtop / "_DAT").string(), locked}).status,
      0);
  r = Cli({"restore", locked});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("protected by a password"), std::string::npos) << r.err;
  r = Cli({"restore", "--password", "-", locked});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Invalid Password!"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("secret"), std::string::npos) << r.err;
}

TEST_F(CliTest, CtrlCInABackupKeepsTheOlderOneAndInARestoreTheOldFile) {
  StartPalmtop({"--baud", "9600"});
  const std::string content = test::BinaryBytes(40000);
  WriteFile(palmtop / "BIG.BIN", content);
  WriteFile(pc / "HP200_C.VBK", "an older backup");
  const std::vector<std::string> env = Env();
  // Waits for "bytes" in the progress display instead of the default "%".
  RunResult r = InterruptAfterProgress(
      {"--device", emulator->pty(), "--speed", "9600", "backup", "C:", (pc / "HP200_C.VBK").string()}, env, "bytes");
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(ReadText(pc / "HP200_C.VBK"), "an older backup");
  EXPECT_EQ(Names(pc.path()), std::vector<std::string>{"HP200_C.VBK"});

  // A whole backup, then a restore over a changed file stopped in the middle of it.
  StartPalmtop();
  ASSERT_EQ(Cli({"--speed", "57600", "backup", "C:", (pc / "HP200_C.VBK").string()}).status, 0);
  // Must come between the backup and the restore: as the contents now differ from the saved ones,
  // the check at the end can tell whether the stopped restore touched the file.
  WriteFile(palmtop / "BIG.BIN", "changed since");
  // Back to the slow line, so that the restore is still running when Ctrl+C arrives; the backup
  // before it ran at full speed because it had to finish.
  StartPalmtop({"--baud", "9600"});
  r = InterruptAfterProgress({"--device", emulator->pty(), "--speed", "9600", "restore", (pc / "HP200_C.VBK").string()},
                             env, "bytes");
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(ReadText(palmtop / "BIG.BIN"), "changed since");
  EXPECT_EQ(Names(palmtop.path()), std::vector<std::string>{"BIG.BIN"});
}

}  // namespace
}  // namespace vd
