// vardel-cli view: the viewer's lines of a PC file and of a palmtop file received into a
// private staging folder inside TEMP, which is empty again afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace vd {
namespace {

using test::CliTest;
using test::Names;
using test::RunResult;
using test::WriteFile;

// 136 bytes: a full page, then "Ab" with an OEM box-drawing byte and an OEM e acute.
std::string Sample() {
  std::string s;
  for (int i = 0; i < 128; ++i) s += static_cast<char>('A' + i % 26);
  return s + "Ab\xC4\x82\x01\x7F";
}

const char kPage1[] = "00080 - 41 62 C4 82 01 7F         Ab?\xC3\xA9 \x7F\n";                // OEM to ANSI
const char kPage1Raw[] = "00080 - 41 62 C4 82 01 7F         Ab\xC3\x84\xE2\x80\x9A \x7F\n";  // Ä ‚

TEST_F(CliTest, ViewPrintsTheViewersLinesOfAPcFile) {
  WriteFile(pc / "s.bin", Sample());
  RunResult r = CliOnly({"view", pc / "s.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 43), "00000 - 41 42 43 44 45 46 47 48   ABCDEFGH\n");
  EXPECT_EQ(r.out.size(), 16u * 43u);

  r = CliOnly({"view", "--page", "1", pc / "s.bin"});
  EXPECT_EQ(r.out, kPage1);
  r = CliOnly({"view", "--raw", "--page=1", pc / "s.bin"});
  EXPECT_EQ(r.out, kPage1Raw);
  r = CliOnly({"view", "--all", pc / "s.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("-- page 0 --\n00000 - 41", 0), 0u) << r.out;
  EXPECT_EQ(r.out.substr(13 + 16 * 43), std::string("-- page 1 --\n") + kPage1);

  WriteFile(pc / "empty", "");
  r = CliOnly({"view", "--all", pc / "empty"});
  EXPECT_EQ(r.out, "-- page 0 --\n");

  r = CliOnly({"view", "--page", "2", pc / "s.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("has pages 0 to 1; there is no page 2"), std::string::npos) << r.err;
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"view"}, {"view", "--all", "--page", "0", pc / "s.bin"}, {"view", "--page", "x", pc / "s.bin"}}) {
    EXPECT_EQ(CliOnly(bad).status, 2);
  }
  r = CliOnly({"view", pc / "missing"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing: No such file or directory"), std::string::npos) << r.err;
}

TEST_F(CliTest, ViewOfAPalmtopFileStagesItAndLeavesNothingBehind) {
  WriteFile(palmtop / "DOCS/S.BIN", Sample());
  test::TempDir temp;
  const std::vector<std::string> env = {"TEMP=" + temp.path().string()};
  auto view = [&](std::vector<std::string> args) {
    if (!emulator) StartPalmtop();
    args.insert(args.begin(), {"--device", emulator->pty()});
    return CliOnly(args, env);
  };
  RunResult r = view({"view", "--page", "1", "C:\\DOCS\\S.BIN"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kPage1);
  EXPECT_EQ(Names(temp.path()), std::vector<std::string>{});

  r = view({"view", "c:/docs/none.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no such file on the palmtop: C:\\DOCS\\NONE.BIN"), std::string::npos) << r.err;

  // The palmtop fails the second read of the file: nothing is shown, nothing is left.
  emulator.reset();
  WriteFile(palmtop / "DOCS/BIG.BIN", test::BinaryBytes(5000));
  StartPalmtop({"--fault", "t12#2:status"});
  r = view({"view", "C:\\DOCS\\BIG.BIN"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot receive C:\\DOCS\\BIG.BIN"), std::string::npos) << r.err;
  EXPECT_EQ(Names(temp.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vd
