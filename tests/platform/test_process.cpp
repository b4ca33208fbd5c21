// Splitting command lines and starting programs of this PC.
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/arg_recorder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Tests splitting a command line into arguments and starting a program detached from its caller.
// Splitting is compared with tables of lines, using a small placeholder function; starting is
// observed from outside, through files that the child writes in a temporary folder. The folder is
// made by the constructor and removed by the destructor, so it has to outlive the child's writing.
// StartDetached returns while the child is still running, hence the tests wait for the result to
// appear.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "vdproc-XXXXXX").string();
    // Resolves symbolic links in the path, so it can equal the working folder the child reports;
    // mkdtemp fills in the Xs in place and needs the writable buffer.
    path_ = fs::canonical(::mkdtemp(tmpl.data()));
  }
  ~TempFolder() {
    // The overload with an error code reports a failed removal without throwing, which matters in
    // a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// $A stands for "a b" (blanks), $Q for a text with quotes and a backslash, $Z for nothing.
std::optional<Expansion> TestPlaceholders(std::string_view rest) {
  if (rest.size() < 2) return std::nullopt;
  switch (rest[1]) {
    case 'A':
      return Expansion{"a b", 2};
    case 'Q':
      return Expansion{"it's \"q\" \\", 2};
    case 'Z':
      return Expansion{"", 2};
    default:
      return std::nullopt;
  }
}

TEST(SplitCommandLine, SplitsAsAShellWouldAndKeepsEachPlaceholderInItsArgument) {
  struct Case {
    const char* line;
    Args args;
  };
  // An expansion isn't split again, so $A gives the one argument a b; an empty one outside quotes
  // adds no argument, while in double quotes it gives an empty one.
  const Case cases[] = {
      {"", {}},
      {"  vi \t -R  file ", {"vi", "-R", "file"}},
      {R"(say "two words" 'and $A' it\'s)", {"say", "two words", "and a b", "it's"}},
      {R"("" '' x"")", {"", "", "x"}},
      {R"("a\"b\\c\d")", {R"(a"b\c\d)"}},
      {R"('a\b')", {R"(a\b)"}},
      {"$A", {"a b"}},
      {"x$Ay", {"xa by"}},
      {"$Q", {"it's \"q\" \\"}},
      {"\"$Q\"", {"it's \"q\" \\"}},
      {"$Z /R", {"/R"}},
      {"$Z$Z", {}},
      {"\"$Z\" /R", {"", "/R"}},
      {R"(\$A $X $ cost$)", {"$A", "$X", "$", "cost$"}},
  };
  for (const Case& c : cases) {
    const SplitResult r = SplitCommandLine(c.line, TestPlaceholders);
    EXPECT_TRUE(r.Ok()) << c.line << ": " << r.error;
    EXPECT_EQ(r.args, c.args) << c.line;
  }
  // Without placeholders a '$' is an ordinary character.
  EXPECT_EQ(SplitCommandLine("$A").args, Args{"$A"});
}

TEST(SplitCommandLine, UnclosedQuotesAndATrailingBackslashAreErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"vi \"file", "a double quote is not closed"},
      {"vi 'file", "a single quote is not closed"},
      {"vi file\\", "the line ends in a backslash"},
  };
  for (const auto& [line, error] : cases) {
    const SplitResult r = SplitCommandLine(line);
    EXPECT_FALSE(r.Ok()) << line;
    EXPECT_EQ(r.error, error) << line;
  }
}

TEST(StartDetached, StartsTheProgramWithItsArgumentsInTheFolderGiven) {
  TempFolder dir;
  fs::create_directory(dir.path() / "work dir");
  const vdtest::ArgRecorder recorder(dir.path());
  std::string error;
  const Args args = {recorder.Path(), "one arg", "it's \"quoted\"", "", "$F"};
  ASSERT_TRUE(StartDetached(args, (dir.path() / "work dir").string(), error)) << error;
  const std::optional<Args> record = recorder.Wait();
  ASSERT_TRUE(record);
  // The record begins with the working folder, followed by the arguments from the program's path
  // on; $F arrives as written, since nothing is expanded here.
  Args expected = {(dir.path() / "work dir").string()};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(*record, expected);
}

TEST(StartDetached, RunsInItsOwnProcessGroupWithoutTheCallersFiles) {
  TempFolder dir;
  const std::string out = (dir.path() / "fd.out").string();
  // A descriptor the child would inherit if open files were not closed.
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  // The copy made by dup2 has no close-on-exec flag, so the child would keep 57 open unless it is
  // closed on purpose.
  ASSERT_EQ(::dup2(fd, 57), 57);
  std::string error;
  // The answer is written under another name and then moved, so the wait below can't find a
  // half-written file; exec makes sleep keep the process ID that is killed at the end.
  const std::string script = "if [ -e /proc/self/fd/57 ]; then echo open; else echo closed; fi > '" + out +
                             ".tmp'; mv '" + out + ".tmp' '" + out + "'; exec sleep 30";
  const std::optional<int> pid = StartDetached({"sh", "-c", script}, "", error);
  ::close(57);
  ::close(fd);
  ASSERT_TRUE(pid) << error;
  EXPECT_EQ(::getpgid(*pid), *pid);
  for (int i = 0; i < 1000 && !fs::exists(out); ++i) ::usleep(10000);
  std::ifstream in(out);
  std::string state;
  in >> state;
  EXPECT_EQ(state, "closed");
  ::kill(*pid, SIGKILL);
}

TEST(StartDetached, AProgramThatCannotBeStartedGivesTheSystemsReason) {
  TempFolder dir;
  const std::string notExecutable = (dir.path() / "plain.txt").string();
  std::ofstream(notExecutable) << "text";
  const std::pair<Args, std::string> cases[] = {
      {{"vardel-no-such-program-here"}, "No such file or directory"},
      {{(dir.path() / "missing").string()}, "No such file or directory"},
      {{notExecutable}, "Permission denied"},
      {{}, "no program is named"},
  };
  for (const auto& [args, reason] : cases) {
    std::string error;
    EXPECT_FALSE(StartDetached(args, "", error));
    EXPECT_EQ(error, reason);
  }
  std::string error;
  // The program exists and the folder doesn't, so the error must name the folder.
  const std::string gone = (dir.path() / "gone").string();
  EXPECT_FALSE(StartDetached({"true"}, gone, error));
  EXPECT_EQ(error, "the folder " + gone + " cannot be entered: No such file or directory");
}

}  // namespace
}  // namespace vd
