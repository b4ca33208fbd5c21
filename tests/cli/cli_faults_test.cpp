// vardel-cli against a palmtop that fails at one request: each command either does its
// work byte for byte or fails with a message that says what happened and a nonzero status;
// an old file stays intact on both sides and no partial file stands under a final name.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace vd {
namespace {

using test::CliTest;
using test::Names;
using test::ReadText;
using test::RunResult;
using test::WriteFile;

struct Scenario {
  const char* what;
  std::vector<std::string> faults;
  int status;
  const char* message;                    // in standard error ("" = nothing)
  bool replaced;                          // OLD.TXT holds the new contents afterwards
  std::vector<std::string> palmtopAfter;  // the names in C:\ afterwards
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.what; }

class PutFaultTest : public CliTest, public ::testing::WithParamInterface<Scenario> {};

// A 5000-byte file goes to C:\OLD.TXT at 57600 bit/s (blocks of 2048 bytes), over an older
// file of that name.
TEST_P(PutFaultTest, ReplacesTheOldFileOnlyWithTheWholeNewOne) {
  const Scenario& s = GetParam();
  std::vector<std::string> options;
  for (const std::string& f : s.faults) options.insert(options.end(), {"--fault", f});
  StartPalmtop(options);
  const std::string fresh = test::BinaryBytes(5000);
  WriteFile(palmtop / "OLD.TXT", "old contents");
  WriteFile(pc / "new.bin", fresh);
  const RunResult r = Cli({"--speed", "57600", "put", pc / "new.bin", "C:\\OLD.TXT"});
  EXPECT_EQ(r.status, s.status) << r.err;
  if (*s.message)
    EXPECT_NE(r.err.find(s.message), std::string::npos) << r.err;
  else
    EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadText(palmtop / "OLD.TXT"), s.replaced ? fresh : "old contents");
  EXPECT_EQ(Names(palmtop.path()), s.palmtopAfter);
  EXPECT_EQ(ReadText(pc / "new.bin"), fresh);
  EXPECT_EQ(Names(pc.path()), std::vector<std::string>{"new.bin"});
}

const std::vector<std::string> kOld = {"OLD.TXT"};

INSTANTIATE_TEST_SUITE_P(
    Faults, PutFaultTest,
    ::testing::Values(
        Scenario{"none", {}, 0, "", true, kOld},
        Scenario{"second write refused",
                 {"t21#2:status=39"},
                 1,
                 "cannot send C:\\OLD.TXT (the palmtop refused to write or close the file",
                 false,
                 kOld},
        Scenario{"create carried out, its answer lost",
                 {"t3:badcrc"},
                 1,
                 "cannot send C:\\OLD.TXT (the palmtop's answer was lost",
                 false,
                 kOld},
        Scenario{"close refused once, taken the second time", {"t1#1:status"}, 0, "", true, kOld},
        Scenario{"close refused twice: the open file cannot be deleted",
                 {"t1:status"},
                 1,
                 "; the temporary file C:\\~VDSEND.$$$ was left on the palmtop",
                 false,
                 {"OLD.TXT", "~VDSEND.$$$"}},
        Scenario{"old file cannot be deleted",
                 {"t4#1:status"},
                 1,
                 "cannot replace C:\\OLD.TXT: the old file cannot be deleted (the palmtop refused to delete it",
                 false,
                 kOld},
        Scenario{
            "delete of the old file carried out, its answer lost", {"t4#1:badcrc", "t4#2:badcrc"}, 0, "", true, kOld},
        Scenario{"final rename carried out, its answer lost", {"t13#2:badcrc", "t13#3:badcrc"}, 0, "", true, kOld},
        Scenario{"every reply to a write damaged",
                 {"t21:badcrc"},
                 1,
                 "cannot send C:\\OLD.TXT (the palmtop's answer was lost",
                 false,
                 kOld}),
    [](const ::testing::TestParamInfo<Scenario>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

// A name the palmtop will not give the new file, where no old file stood: the message says
// so (no old file to speak of) and the temporary file is gone.
TEST_F(CliTest, ANameThePalmtopRefusesIsReportedAndLeavesNothing) {
  StartPalmtop({"--fault", "t13:status"});
  WriteFile(pc / "new.txt", "new contents");
  const RunResult r = Cli({"put", pc / "new.txt", "C:\\NEW.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot send C:\\NEW.TXT: the palmtop refused to give the new file that name (the palmtop "
                       "refused to rename it"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("old file"), std::string::npos) << r.err;
  EXPECT_EQ(Names(palmtop.path()), std::vector<std::string>{});
}

TEST_F(CliTest, AFileNamedLikeTheTemporaryFileIsSentUnderAnotherOne) {
  WriteFile(palmtop / "~VDSEND.$$$", "old");
  WriteFile(pc / "~vdsend.$$$", "new contents");
  const RunResult r = Cli({"put", pc / "~vdsend.$$$"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(palmtop / "~VDSEND.$$$"), "new contents");
  EXPECT_EQ(Names(palmtop.path()), std::vector<std::string>{"~VDSEND.$$$"});
}

TEST_F(CliTest, LostAnswersAreCheckedOnThePalmtopAndBrokenListingsFail) {
  const std::vector<std::string> all = {"A.TXT", "B.TXT", "SUB"};
  const struct {
    const char* fault;
    std::vector<std::string> args;
    int status;
    const char* message;
    std::vector<std::string> rootAfter;
  } cases[] = {
      // Carried out, both answers damaged: the palmtop shows that it was done.
      {"t4:badcrc", {"del", "C:\\A.TXT"}, 0, "", {"B.TXT", "SUB"}},
      {"t10:badcrc", {"md", "C:\\NEW"}, 0, "", {"A.TXT", "B.TXT", "NEW", "SUB"}},
      {"t13:badcrc", {"ren", "C:\\A.TXT", "Z.TXT"}, 0, "", {"B.TXT", "SUB", "Z.TXT"}},
      {"t14:badcrc", {"rd", "C:\\SUB"}, 0, "", {"A.TXT", "B.TXT"}},
      // A listing the palmtop breaks off is no short listing.
      {"t9#3:status=5", {"dir"}, 1, "the listing of C:\\ is incomplete: the palmtop broke off the listing", all},
      // A damaged listing before a get is no missing file.
      {"t9#2:status=5", {"get", "C:\\B.TXT", pc / "out"}, 1, "cannot read the folder C:\\ on the palmtop", all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    for (const auto& e : std::filesystem::directory_iterator(palmtop.path())) std::filesystem::remove_all(e.path());
    WriteFile(palmtop / "A.TXT", "a");
    WriteFile(palmtop / "B.TXT", "b");
    std::filesystem::create_directory(palmtop / "SUB");
    StartPalmtop({"--fault", c.fault});
    const RunResult r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.message)
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err, "");
    EXPECT_EQ(Names(palmtop.path()), c.rootAfter);
    EXPECT_EQ(Names(pc.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vd
