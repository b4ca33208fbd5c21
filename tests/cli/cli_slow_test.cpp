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

}  // namespace
}  // namespace vd
