// vbk as a user runs it: the real vardel-cli in a subprocess, on real folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "backup/writer.h"
#include "backup_fixture.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Outcome of one run. The tests expect status 0 for success, 1 when part of the work was refused
// or damaged, and 2 when the command was turned down. It stays -1 if the pipes could not be made
// or the process did not exit normally.
struct CliRun {
  int status = -1;
  std::string out, err;
};

// Runs "vardel-cli vbk ARGS..." with `input` on its standard input.
CliRun Vbk(std::vector<std::string> args, const std::string& input = "") {
  // Without the variable, the program is looked for in bin below the current directory.
  const char* build = std::getenv("VARDEL_BUILD_DIR");
  const std::string exe = std::string(build ? build : ".") + "/bin/vardel-cli";
  args.insert(args.begin(), {exe, "vbk"});
  int in[2], out[2], err[2];
  if (::pipe(in) || ::pipe(out) || ::pipe(err)) return {};
  const pid_t pid = ::fork();
  // The child puts the pipe ends in place of its standard streams and becomes the program. If
  // execv returns, it leaves through _exit with 127, so that the copied test process runs no
  // cleanup of its own.
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // The originals are no longer needed after dup2. Above all, a copy of in[1] left open in the
    // child would keep its standard input from ever reaching end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // execv finds the end of the arguments by this null pointer. The other pointers refer into
    // args, which must not change from here on.
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // All input is written before any output is read, so it has to be short enough for the pipe to
  // hold. With empty input the child meets end of file at once, because the write end is closed
  // right after.
  if (!input.empty()) {
    EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  ::close(in[1]);
  CliRun r;
  // Both outputs are watched together. Reading one to its end first could block for good if the
  // child filled the other pipe and waited for it to drain.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  // Ends when both pipes are closed, when poll fails, or after 20 seconds in which neither has
  // anything to report.
  while (open > 0 && ::poll(fds, 2, 20000) > 0) {
    for (int k = 0; k < 2; ++k) {
      // POLLHUP counts as well, because a closed pipe with nothing left in it may report that
      // alone; the read then returns 0 and the pipe is retired.
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[k]->append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[k].fd);
        // poll skips entries with a negative descriptor, so the slot can stay in the array.
        fds[k].fd = -1;
        --open;
      }
    }
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Every regular file below root with its contents, by relative path.
std::map<std::string, Bytes> Tree(const fs::path& root) {
  std::map<std::string, Bytes> t;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    // Folders are listed too, with a trailing slash and no bytes. That makes empty folders count
    // in a comparison and keeps a folder from passing for a file of the same name.
    t[rel + (e.is_directory() ? "/" : "")] = e.is_directory() ? Bytes{} : test::ReadFile(e.path());
  }
  return t;
}

class VbkTest : public ::testing::Test {
 protected:
  // The tree covers different kinds of content: random bytes, text, zeros filling exactly two
  // pieces of 8192, an empty file and an empty folder. Names are in small letters so that the
  // change to capitals shows.
  void SetUp() override {
    src_ = dir_ / "src";
    test::WriteFile(src_ / "autoexec.bat", test::FromText("@ECHO OFF\r\n"));
    test::WriteFile(src_ / "_dat/appt.adb", test::RandomBytes(20000, 1));
    test::WriteFile(src_ / "_dat/notes.txt", test::TextBytes(30000));
    test::WriteFile(src_ / "bin/zeros.bin", Bytes(16384, 0));
    test::WriteFile(src_ / "bin/empty.dat", {});
    fs::create_directories(src_ / "_dat/old");
  }
  // The source tree as vbk extract gives it back: names in capitals.
  std::map<std::string, Bytes> Expected() {
    // The contents are read from the source at each call, while the names are fixed. A file that a
    // test adds to the source does not appear here.
    return {{"AUTOEXEC.BAT", test::ReadFile(src_ / "autoexec.bat")},
            {"_DAT/", {}},
            {"_DAT/APPT.ADB", test::ReadFile(src_ / "_dat/appt.adb")},
            {"_DAT/NOTES.TXT", test::ReadFile(src_ / "_dat/notes.txt")},
            {"_DAT/OLD/", {}},
            {"BIN/", {}},
            {"BIN/ZEROS.BIN", Bytes(16384, 0)},
            {"BIN/EMPTY.DAT", {}}};
  }
  test::TempDir dir_;
  fs::path src_;
};

TEST_F(VbkTest, CreateThenExtractGivesTheTreeBack) {
  for (bool compress : {false, true}) {
    const fs::path file = dir_ / (compress ? "c.vbk" : "u.vbk");
    const fs::path out = dir_ / (compress ? "outc" : "outu");
    std::vector<std::string> args = {"create", "--description", "Drive C",    "--drive",
                                     "C",      src_.string(),   file.string()};
    // Goes in right behind "create", ahead of the other options.
    if (compress) args.insert(args.begin() + 1, "--compress");
    const CliRun c = Vbk(args);
    ASSERT_EQ(c.status, 0) << c.err;
    const CliRun x = Vbk({"extract", file.string(), out.string()});
    ASSERT_EQ(x.status, 0) << x.err;
    // Compares names, folders and contents in one go; the map makes the order of the directory
    // walk irrelevant.
    EXPECT_EQ(Tree(out), Expected());
    const CliRun l = Vbk({"list", file.string()});
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_NE(l.out.find("Description: Drive C\n"), std::string::npos) << l.out;
    EXPECT_NE(l.out.find("Drive: C:\n"), std::string::npos);
    EXPECT_NE(l.out.find(compress ? "Compressed: yes\n" : "Compressed: no\n"), std::string::npos);
    EXPECT_NE(l.out.find("Password: none\n"), std::string::npos);
    // The three folders are not counted.
    EXPECT_NE(l.out.find("Files: 5\n"), std::string::npos);
    // Uncompressed, the second column must repeat the size, even though the record itself holds 0
    // as its stored size. For the compressed file the test leaves that column open.
    EXPECT_NE(l.out.find("     16384 " + std::string(compress ? "" : "     16384")), std::string::npos);
    EXPECT_NE(l.out.find("C:\\_DAT\\NOTES.TXT"), std::string::npos);
  }
}

TEST_F(VbkTest, CreateReplacesAnExistingFileOnlyWithForce) {
  const fs::path file = dir_ / "keep.vbk";
  test::WriteFile(file, test::FromText("someone's file"));
  CliRun c = Vbk({"create", "--drive", "C", src_.string(), file.string()});
  EXPECT_EQ(c.status, 2);
  EXPECT_NE(c.err.find("already exists (give --force to replace it)"), std::string::npos) << c.err;
  // The refusal must come before the file is opened for writing, or its contents would be gone.
  EXPECT_EQ(test::ReadFile(file), test::FromText("someone's file"));
  c = Vbk({"create", "--force", "--drive", "C", src_.string(), file.string()});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(Vbk({"extract", file.string(), (dir_ / "out").string()}).status, 0);
  EXPECT_EQ(Tree(dir_ / "out"), Expected());
  // No temporary file ("keep.vbk.XXXXXX") is left beside it: it was renamed into place.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_.path()))
    if (e.path().filename().string().starts_with("keep.vbk")) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"keep.vbk"});
}

TEST_F(VbkTest, ListShowsRecordsInBackupOrder) {
  const fs::path file = dir_ / "b.vbk";
  // The drive is given as a small letter with a colon here, and must come out as "A:" in the
  // listing.
  ASSERT_EQ(Vbk({"create", "--drive", "a:", src_.string(), file.string()}).status, 0);
  const CliRun l = Vbk({"list", file.string()});
  ASSERT_EQ(l.status, 0);
  // Host names in byte order: "_dat" before "bin".
  const std::vector<std::string> order = {"A:\\AUTOEXEC.BAT", "A:\\_DAT\n", "A:\\_DAT\\APPT.ADB", "A:\\_DAT\\NOTES.TXT",
                                          "A:\\_DAT\\OLD\n",  "A:\\BIN\n",  "A:\\BIN\\EMPTY.DAT", "A:\\BIN\\ZEROS.BIN"};
  std::size_t at = 0;
  for (const auto& p : order) {
    // Each search starts where the previous path was found, so a path that appears too early is
    // missed and the test fails. The line break after folder names tells "A:\_DAT" from the files
    // below it. The files of a folder come before its subfolders: AUTOEXEC.BAT precedes _DAT
    // although '_' sorts before 'a'.
    const std::size_t found = l.out.find(p, at);
    ASSERT_NE(found, std::string::npos) << p << " in\n" << l.out;
    at = found;
  }
  EXPECT_NE(l.out.find("     20000      20000  A:\\_DAT\\APPT.ADB"), std::string::npos) << l.out;
}

TEST_F(VbkTest, PasswordIsRequiredAndNeverShown) {
  const fs::path file = dir_ / "p.vbk";
  ASSERT_EQ(
      Vbk({"create", "--compress", "--password", "Geheim42", "--drive", "C", src_.string(), file.string()}).status, 0);
  // Listing needs no password; it just tells that one is set.
  const CliRun l = Vbk({"list", file.string()});
  EXPECT_NE(l.out.find("Password: set\n"), std::string::npos);
  const Bytes bytes = test::ReadFile(file);
  const std::string raw(bytes.begin(), bytes.end());
  // The password must not stand in the backup file as plain text either.
  for (const auto& text : {l.out, l.err, raw}) EXPECT_EQ(text.find("Geheim42"), std::string::npos);

  // The wrong ones differ in the case of one letter or by one extra character at the end, so
  // neither a comparison that ignores case nor one of the beginning alone would pass. "-" takes
  // the password from standard input, without its line break.
  const struct {
    const char* what;
    std::vector<std::string> extra;
    std::string input;
    int status;
  } cases[] = {
      {"no password", {}, "", 2},
      {"wrong password", {"--password", "geheim42"}, "", 2},
      {"longer password", {"--password", "Geheim421"}, "", 2},
      {"right password from standard input", {"--password", "-"}, "Geheim42\n", 0},
      {"right password", {"--password", "Geheim42"}, "", 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A folder of its own for each case, so that files from one run cannot hide or spoil the
    // result of another.
    const fs::path out = dir_ / ("out" + std::to_string(n++));
    std::vector<std::string> args = {"extract", file.string(), out.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliRun x = Vbk(args, c.input);
    EXPECT_EQ(x.status, c.status) << c.what << ": " << x.err;
    if (c.status == 0)
      EXPECT_EQ(Tree(out), Expected()) << c.what;
    else
      EXPECT_FALSE(fs::exists(out) && !fs::is_empty(out)) << c.what;
    // This covers the longer password as well, since "Geheim421" contains the same text.
    EXPECT_EQ(x.err.find("Geheim42"), std::string::npos);
  }
}

TEST_F(VbkTest, ExtractNeverWritesOutsideItsFolder) {
  const fs::path file = dir_ / "evil.vbk";
  // Two levels deep, so that a path climbing out by one or two folders still lands below dir_,
  // where the walk at the end finds it.
  const fs::path out = dir_ / "box" / "out";
  const fs::path outside = dir_ / "box";
  fs::create_directories(out);
  // A link already inside the target that leads out of it; "C:\LINK\EVIL9" would follow it.
  ASSERT_EQ(::symlink(outside.c_str(), (out / "LINK").c_str()), 0);
  test::WriteFile(out / "KEEP.TXT", test::FromText("mine"));
  const std::vector<std::string> bad = {
      "C:\\..\\EVIL1",     "C:\\A\\..\\..\\EVIL2", "C:\\.\\EVIL3", "D:\\EVIL4",   "C:EVIL5",         "\\EVIL6",
      "C:\\A/../../EVIL7", "C:\\A\\\\EVIL8",       "C:\\CON",      "C:\\AUX.TXT", "C:\\LINK\\EVIL9", "C:\\",
      "C:\\...",           "/tmp/EVIL10",          "C:\\BAD\x01",  "C:\\KEEP.TXT"};
  {
    // The backup is built with BackupWriter directly, which takes paths that no source folder
    // would give, such as "C:\..\EVIL1". The enclosing block closes the file before the program
    // reads it.
    std::ofstream o(file, std::ios::binary);
    BackupWriter w(o);
    BackupHeader h;
    h.drive = 2;
    ASSERT_TRUE(w.Begin(h));
    for (const auto& p : bad) {
      ASSERT_TRUE(w.BeginFile(p));
      const Bytes data = test::FromText("evil");
      ASSERT_TRUE(w.WriteData(data));
      ASSERT_TRUE(w.EndFile());
    }
    // The good records come last, so they are reached only if the refused ones do not stop the
    // run. The small drive letter of the second one must be accepted.
    ASSERT_TRUE(w.AddDirectory("C:\\GOOD"));
    ASSERT_TRUE(w.BeginFile("c:\\GOOD\\FINE.TXT"));
    ASSERT_TRUE(w.WriteData(test::FromText("fine")));
    ASSERT_TRUE(w.Finish());
  }
  const CliRun x = Vbk({"extract", file.string(), out.string()});
  EXPECT_EQ(x.status, 1) << x.err;
  // One report per refused path, and nothing anywhere but the good file.
  EXPECT_EQ(static_cast<std::size_t>(std::count(x.err.begin(), x.err.end(), '\n')), bad.size()) << x.err;
  EXPECT_NE(x.err.find("KEEP.TXT: already exists"), std::string::npos) << x.err;
  EXPECT_EQ(test::ReadFile(out / "KEEP.TXT"), test::FromText("mine"));
  EXPECT_EQ(test::ReadFile(out / "GOOD" / "FINE.TXT"), test::FromText("fine"));
  std::size_t entries = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir_.path())) {
    // The search is case-sensitive, so the backup itself, evil.vbk, does not match.
    EXPECT_EQ(e.path().filename().string().find("EVIL"), std::string::npos) << e.path();
    EXPECT_EQ(e.path().filename().string().find(".vbk-"), std::string::npos) << e.path();
    ++entries;
  }
  // Guards against a walk that saw nothing and so proved nothing.
  EXPECT_GT(entries, 0u);
}

TEST_F(VbkTest, RefusedHostNamesAreListedAndTheRestIsSaved) {
  // Too long for a name of eight characters plus an extension of three.
  test::WriteFile(src_ / "A rather long name.txt", test::FromText("x"));
  const fs::path file = dir_ / "r.vbk";
  const CliRun c = Vbk({"create", "--drive", "C", src_.string(), file.string()});
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.err.find("A rather long name.txt: no DOS 8.3 name"), std::string::npos) << c.err;
  ASSERT_EQ(Vbk({"extract", file.string(), (dir_ / "out").string()}).status, 0);
  // The refused file is absent from Expected, so equality means that just this one was left out.
  EXPECT_EQ(Tree(dir_ / "out"), Expected());
}

TEST_F(VbkTest, DamagedAndForeignFilesAreReported) {
  const fs::path file = dir_ / "d.vbk";
  ASSERT_EQ(Vbk({"create", "--compress", "--drive", "C", src_.string(), file.string()}).status, 0);
  Bytes b = test::ReadFile(file);
  ASSERT_GT(b.size(), 200u);
  // The last record is BIN\ZEROS.BIN, as files are stored in name order and its folder comes last.
  b.erase(b.end() - 10, b.end());  // the last file's data is cut short
  test::WriteFile(dir_ / "cut.vbk", b);
  const CliRun x = Vbk({"extract", (dir_ / "cut.vbk").string(), (dir_ / "out").string()});
  EXPECT_EQ(x.status, 1);
  EXPECT_NE(x.err.find("ends inside the data"), std::string::npos) << x.err;
  // Seven of the eight entries remain; no partly written ZEROS.BIN may be left behind.
  EXPECT_EQ(Tree(dir_ / "out").size(), Expected().size() - 1);  // all but the cut file

  test::WriteFile(dir_ / "text.vbk", test::TextBytes(300));
  for (const char* cmd : {"list", "extract"}) {
    std::vector<std::string> args = {cmd, (dir_ / "text.vbk").string()};
    // Extract also needs a target folder; without it the command line itself would be refused.
    if (std::string(cmd) == "extract") args.push_back((dir_ / "out2").string());
    const CliRun r = Vbk(args);
    EXPECT_EQ(r.status, 2) << cmd;
    EXPECT_NE(r.err.find("not a Vardel backup file"), std::string::npos) << r.err;
  }
}

TEST_F(VbkTest, BadCommandLinesAreRefused) {
  // The password has 17 characters and the description 81, each one over its limit. The first case
  // lacks the drive, and the last names an unknown command.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"create", src_.string(), (dir_ / "x.vbk").string()}, "usage"},
      {{"create", "--drive", "D", src_.string(), (dir_ / "x.vbk").string()}, "A, B or C"},
      {{"create", "--drive", "C", "--password", "seventeen-chars-x", src_.string(), (dir_ / "x.vbk").string()},
       "16 characters"},
      {{"create", "--drive", "C", "--description", std::string(81, 'd'), src_.string(), (dir_ / "x.vbk").string()},
       "80 characters"},
      {{"create", "--drive", "C", (dir_ / "missing").string(), (dir_ / "x.vbk").string()}, "not a folder"},
      {{"list"}, "usage"},
      {{"frobnicate"}, "usage"},
  };
  for (const auto& c : cases) {
    const CliRun r = Vbk(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Checked once after the loop, as every create case names the same output file.
  EXPECT_FALSE(fs::exists(dir_ / "x.vbk"));
}

}  // namespace
}  // namespace vd
