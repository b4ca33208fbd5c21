// vardel-cli sync with a palmtop that dies: this waits for the link's real time-outs.
#include <gtest/gtest.h>

#include "cli/cli_fixture.h"
#include "cli/sync_fixture.h"

namespace vd {
namespace {

using test::CliTest;
using test::RunResult;
using test::WriteFile;
using namespace test::sync;

// A sync whose palmtop dies in the middle of a send leaves every file either old or whole;
// run again with the palmtop back, it ends with the two folders alike.
TEST_F(CliTest, SyncStoppedByALostLinkFinishesWhenRunAgain) {
  const std::vector<File> files = SeveralFiles();
  MakeFiles(pc / "src", files);
  WriteFile(palmtop / "DST" / "F1.BIN", "old one");
  const std::vector<std::string> sync = {"sync", (pc / "src").string(), "C:\\DST"};

  StartPalmtop({"--fault", "t21#6:die"});  // the sixth block written: within the fourth file
  const RunResult stopped = Cli(sync);
  EXPECT_EQ(stopped.status, 1) << stopped.err;
  EXPECT_NE(stopped.err.find("the palmtop stopped answering at "), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find("run the same sync again"), std::string::npos) << stopped.err;
  ExpectOldOrWhole(palmtop / "DST", pc / "src");

  StartPalmtop();
  const RunResult finished = Cli(sync);
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(Tree(palmtop / "DST"), UpperTree(files));
}

}  // namespace
}  // namespace vd
