// vardel-cli sync against the emulator: the plan for pairs of folders, the folders after the
// run, a second run that finds nothing to do, and a run stopped by a lost link that is
// simply run again.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/sync_fixture.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::CliTest;
using test::RunResult;
using test::WriteFile;
using namespace test::sync;

// The rows of the table fill this by position, so a change in the order of the fields changes what
// every row means.
struct Pair {
  const char* what;
  bool toPalmtop;                    // PC folder to C:\DOCS, else C:\DOCS to the PC folder
  std::vector<std::string> options;  // sync's own options
  // Named by the direction of the sync, not by the machine: with toPalmtop false, `source` goes
  // into the palmtop folder and `dest` into the PC folder. An empty `dest` stands for a folder
  // that does not exist, not for an empty one.
  std::vector<File> source, dest;
  // Held without the summary line, which the test takes off the real run's output first. The order
  // counts: with --delete, the files below OLD come before "delete OLD/".
  std::vector<std::string> plan;  // the plan's lines
  // Expected of the dry run, the real run and the repeat alike, so a case with left out names
  // wants 1 three times.
  int status;
  std::vector<std::string> destAfter;  // Tree of the destination afterwards
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Pair;
// without it a case would be printed as raw bytes.
void PrintTo(const Pair& p, std::ostream* os) { *os << p.what; }

class SyncPlanTest : public CliTest, public ::testing::WithParamInterface<Pair> {
 protected:
  fs::path Docs() const { return palmtop / "DOCS"; }
  fs::path Folder() const { return pc / "docs"; }
  // Puts "sync" in front of the options and the two folders behind them, source first:
  // {"--delete"} towards the palmtop becomes sync --delete, the PC folder, C:\DOCS. `options` is a
  // copy, so the case itself stays unchanged.
  RunResult Sync(std::vector<std::string> options) {
    const Pair& p = GetParam();
    options.insert(options.begin(), "sync");
    options.push_back(p.toPalmtop ? Folder().string() : "C:\\DOCS");
    options.push_back(p.toPalmtop ? "C:\\DOCS" : Folder().string());
    return Cli(options);
  }
};

TEST_P(SyncPlanTest, PrintsThePlanCarriesItOutAndThenFindsNothingToDo) {
  const Pair& p = GetParam();
  const fs::path from = p.toPalmtop ? Folder() : Docs(), to = p.toPalmtop ? Docs() : Folder();
  fs::create_directories(from);
  MakeFiles(from, p.source);
  // The destination is not made when the case lists no files for it, so that the run itself has to
  // make it.
  if (!p.dest.empty()) MakeFiles(to, p.dest);
  const bool existed = !p.dest.empty();
  const std::vector<std::string> before = existed ? Tree(to) : std::vector<std::string>{};

  std::vector<std::string> dry = p.options;
  dry.push_back("--dry-run");
  const RunResult planned = Sync(dry);
  EXPECT_EQ(planned.status, p.status) << planned.err;
  EXPECT_EQ(Lines(planned.out), p.plan);
  ASSERT_EQ(fs::exists(to), existed) << "a dry run makes nothing";
  if (existed) {
    EXPECT_EQ(Tree(to), before) << "a dry run changes nothing";
  }

  const RunResult run = Sync(p.options);
  EXPECT_EQ(run.status, p.status) << run.err;
  std::vector<std::string> plan = Lines(run.out);
  // pop_back on an empty vector is undefined, so a run that printed nothing ends the test here.
  ASSERT_FALSE(plan.empty());
  plan.pop_back();  // the summary
  EXPECT_EQ(plan, p.plan);
  EXPECT_EQ(Tree(to), p.destAfter);

  // Whatever was carried over is now the same.
  const RunResult again = Sync(p.options);
  EXPECT_EQ(again.status, p.status) << again.err;
  // No line may begin with "new", "changed" or "delete": each has to report something left alone,
  // or be the summary with zero counts.
  for (const std::string& line : Lines(again.out))
    EXPECT_TRUE(line.rfind("same ", 0) == 0 || line.rfind("left out: ", 0) == 0 ||
                line.rfind("only at the destination, kept: ", 0) == 0 ||
                line.rfind("newer at the destination, kept: ", 0) == 0 || line.rfind("0 copied, 0 deleted", 0) == 0)
        << line;
}

// The numbers after a file's contents are minute and second. In the second case date.txt is from
// 10:20:10 against 10:20:06, four seconds later, so it is copied; close.txt is two seconds later,
// within the two-second steps of FAT times, so it counts as the same and the destination keeps its
// "xyz". With --short-names a real file already has LONGNA~1.TXT, so the two long names get
// LONGNAME.TXT and LONGNA~2.TXT.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SyncPlanTest,
    ::testing::Values(
        Pair{"into a palmtop folder that does not exist yet",
             true,
             {},
             {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}, {"sub/deep/c", "gamma"}},
             {},
             {"new ./", "new a.txt", "new sub/", "new sub/b.txt", "new sub/deep/", "new sub/deep/c"},
             0,
             {"A.TXT=alpha", "SUB/", "SUB/B.TXT=beta", "SUB/DEEP/", "SUB/DEEP/C=gamma"}},
        Pair{"new, changed by size, changed by date, dates within two seconds, a newer destination, only there",
             true,
             {},
             {{"new.txt", "n"},
              {"size.txt", "longer", 10},
              {"date.txt", "abc", 20, 10},
              {"close.txt", "abc", 30, 2},
              {"older.txt", "abc", 40}},
             {{"SIZE.TXT", "short", 10},
              {"DATE.TXT", "xyz", 20, 6},
              {"CLOSE.TXT", "xyz", 30, 0},
              {"OLDER.TXT", "xyz", 45},
              {"EXTRA.TXT", "e"},
              {"OLD/X.TXT", "x"}},
             {"same close.txt", "changed date.txt", "new new.txt", "same older.txt", "changed size.txt",
              "only at the destination, kept: EXTRA.TXT", "only at the destination, kept: OLD/"},
             0,
             {"CLOSE.TXT=xyz", "DATE.TXT=abc", "EXTRA.TXT=e", "NEW.TXT=n", "OLD/", "OLD/X.TXT=x", "OLDER.TXT=xyz",
              "SIZE.TXT=longer"}},
        Pair{"--delete removes what only the destination has, a folder after its files",
             true,
             {"--delete"},
             {{"keep.txt", "k"}},
             {{"KEEP.TXT", "k"}, {"EXTRA.TXT", "e"}, {"OLD/X.TXT", "x"}, {"OLD/IN/Y", "y"}},
             {"same keep.txt", "delete EXTRA.TXT", "delete OLD/IN/Y", "delete OLD/IN/", "delete OLD/X.TXT",
              "delete OLD/"},
             0,
             {"KEEP.TXT=k"}},
        Pair{"--newer keeps a newer destination even when the sizes differ",
             true,
             {"--newer"},
             {{"a.txt", "new contents", 10}, {"b.txt", "b", 30}},
             {{"A.TXT", "mine", 20}, {"B.TXT", "old b", 10}},
             {"newer at the destination, kept: a.txt", "changed b.txt"},
             0,
             {"A.TXT=mine", "B.TXT=b"}},
        Pair{"--checksum looks at the contents, not at the dates",
             true,
             {"--checksum"},
             {{"a.txt", "aaa", 10}, {"b.txt", "bbb", 10}},
             {{"A.TXT", "aaa", 50}, {"B.TXT", "BBB", 10}},
             {"same a.txt", "changed b.txt"},
             0,
             {"A.TXT=aaa", "B.TXT=bbb"}},
        Pair{"names the palmtop cannot hold are listed and left out, and the status says so; code page 437 names go",
             true,
             {},
             {{"Long name.txt", "1"},
              {"\xE6\x97\xA5.txt", "2"},
              {"ok.txt", "3"},
              {"OK.TXT", "4"},
              {"caf\xC3\xA9.txt", "5"}},
             {},
             {"new ./",
              "left out: Long name.txt (this name has no 8.3 form on the palmtop; rename it, or give --short-names)",
              "new OK.TXT", "new caf\xC3\xA9.txt", "left out: ok.txt (the same destination name as OK.TXT)",
              "left out: \xE6\x97\xA5.txt (this name has no form in the palmtop's character set (code page 437))"},
             1,
             {"CAF\xC3\xA9.TXT=5", "OK.TXT=4"}},
        Pair{"--short-names gives the others their FAT short names, the same ones in every run",
             true,
             {"--short-names"},
             {{"Long name two.txt", "1"}, {"Long name one.txt", "2"}, {"LONGNA~1.TXT", "3"}, {"a folder/x.txt", "4"}},
             {},
             {"new ./", "new LONGNA~1.TXT", "new Long name one.txt as LONGNAME.TXT",
              "new Long name two.txt as LONGNA~2.TXT", "new a folder/ as AFOLDER", "new a folder/x.txt"},
             0,
             {"AFOLDER/", "AFOLDER/X.TXT=4", "LONGNAME.TXT=2", "LONGNA~1.TXT=3", "LONGNA~2.TXT=1"}},
        Pair{"from the palmtop: names as the palmtop has them, an existing PC name kept, dates carried",
             false,
             {},
             {{"A.TXT", "alpha", 10}, {"B.TXT", "beta", 10}, {"SUB/C.TXT", "gamma", 10}, {"CAF\xC3\xA9.TXT", "cp437"}},
             {{"a.txt", "old", 5}, {"b.txt", "beta", 12}},
             {"changed A.TXT", "same B.TXT", "new CAF\xC3\xA9.TXT", "new SUB/", "new SUB/C.TXT"},
             0,
             {"CAF\xC3\xA9.TXT=cp437", "SUB/", "SUB/C.TXT=gamma", "a.txt=alpha", "b.txt=beta"}}));

// A sync stopped by Ctrl+C in the middle of a send (the line paced at 2400 bit/s, blocks of 256 bytes) stops
// the send, replaces nothing with a part, says so, and a second run finishes it.
TEST_F(CliTest, SyncStoppedByCtrlCFinishesWhenRunAgain) {
  const std::vector<File> files = SeveralFiles();
  MakeFiles(pc / "src", files);
  WriteFile(palmtop / "DST" / "F1.BIN", "old one");
  // At ten bits to a byte, 2400 bit/s is about 240 bytes a second: the 20515 bytes of the seven
  // files need about 85 seconds, and the 2.5 seconds before the signal carry about 600 at most,
  // less than the smallest file.
  StartPalmtop({"--baud", "2400"});
  // Cli returns when the run has ended, so the program is started with Spawn instead, which gives
  // the pid to signal.
  std::vector<std::string> args = {"--device", emulator->pty(),       "--speed", "2400",
                                   "sync",     (pc / "src").string(), "C:\\DST"};
  int out[2], err[2];
  // Close-on-exec keeps stray copies of the pipe ends out of the started program. A reader sees
  // the end of a pipe only when every write end is closed, which is also why this process closes
  // its own two after Spawn.
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  const pid_t pid = test::Spawn(test::BinDir() + "/vardel-cli", args, Env(), out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  ::usleep(2500 * 1000);  // the whole run takes more than a minute at this rate
  ::kill(pid, SIGINT);
  const RunResult stopped = test::Collect(pid, out[0], err[0]);
  // 128 plus 2, the number of SIGINT: the shell's way to report a program ended by Ctrl+C.
  EXPECT_EQ(stopped.status, 130) << stopped.err;
  EXPECT_NE(stopped.err.find("stopped; run the same sync again to finish it"), std::string::npos) << stopped.err;
  ExpectOldOrWhole(palmtop / "DST", pc / "src");
  // Without this a run that had finished before the signal would pass, and the second run would
  // prove nothing.
  ASSERT_NE(Tree(palmtop / "DST"), UpperTree(files)) << "stopped before the end";

  StartPalmtop();
  const RunResult finished = Cli({"sync", (pc / "src").string(), "C:\\DST"});
  EXPECT_EQ(finished.status, 0) << finished.err;
  // The whole tree is compared, so a file the stopped send left behind would fail here too.
  EXPECT_EQ(Tree(palmtop / "DST"), UpperTree(files));
}

}  // namespace
}  // namespace vd
