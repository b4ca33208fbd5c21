// vardel-cli on lines where nobody answers: these wait for the link's real time-outs.
#include <gtest/gtest.h>

#include "cli/cli_fixture.h"

namespace vd {
namespace {

using test::CliTest;
using test::kNoPalmtop;
using test::kServerMode;
using test::RunResult;

TEST_F(CliTest, ConnectionFailuresSayHowToCheckTheCable) {
  // Both commands must give the cable advice, since each needs an answer from the line before it
  // can do anything.
  test::SilentLine silent;
  // Nobody answers on the line: probe, and a command that must connect.
  for (const char* command : {"probe", "drives"}) {
    const RunResult r = CliOnly({"--device", silent.path(), command});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find(kNoPalmtop), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(kServerMode), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // No device behind the port at all.
  const RunResult r = CliOnly({"--port", "2", "dir"}, {"VARDEL_COM2=/nonexistent/tty"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("COM2 (/nonexistent/tty): no such serial device"), std::string::npos) << r.err;
}

TEST_F(CliTest, ALineThatDiesDuringAPutLeavesTheOldFileAndNamesTheTemporaryOne) {
  // At 57600 bit/s the 5000 bytes go as 2048 + 2048 + 904, so the line dies with the file partly
  // written.
  StartPalmtop({"--fault", "t21#2:die"});
  test::WriteFile(palmtop / "OLD.TXT", "old contents");
  test::WriteFile(pc / "new.bin", test::BinaryBytes(5000));
  const RunResult r = Cli({"--speed", "57600", "put", pc / "new.bin", "C:\\OLD.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot send C:\\OLD.TXT (the palmtop does not answer: the line is dead"), std::string::npos)
      << r.err;
  // With the line dead the client cannot delete its temporary file, so it has to tell the user its
  // name.
  EXPECT_NE(r.err.find("the temporary file C:\\~VDSEND.$$$ was left on the palmtop"), std::string::npos) << r.err;
  EXPECT_EQ(test::ReadText(palmtop / "OLD.TXT"), "old contents");
}

TEST_F(CliTest, ARequestLostBeforeThePalmtopActedIsReportedAsNotDone) {
  // Every delete request is swallowed, so the file still stands when the client gives up. With
  // t4:badcrc the delete is carried out and the same command succeeds; here the outcome must be a
  // failure.
  StartPalmtop({"--fault", "t4:drop"});
  test::WriteFile(palmtop / "A.TXT", "a");
  const RunResult r = Cli({"del", "C:\\A.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot delete C:\\A.TXT (the palmtop's answer was lost"), std::string::npos) << r.err;
  EXPECT_EQ(test::Names(palmtop.path()), std::vector<std::string>{"A.TXT"});
}

}  // namespace
}  // namespace vd
