// CHPLink with a line nobody answers on and a palmtop that disappears: these wait for the
// link's real time-outs (seconds each).
#include <gtest/gtest.h>

#include "palmtop/hplink_fixture.h"

namespace vd {
namespace {

using test::HPLinkTest;

TEST_F(HPLinkTest, NobodyAnsweringFailsProbeAndConnectSilently) {
  test::SilentLine silent;
  MapPort(1, silent.path());
  EXPECT_FALSE(link->Probe(MakePortAndSpeed(1, 19200)));
  link->Connect();
  EXPECT_FALSE(link->IsConnected());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(link->GetReportErrors());
}

TEST_F(HPLinkTest, CheckConnectionTellsAVanishedPalmtopOnce) {
  ConnectToPalmtop();
  EXPECT_TRUE(link->CheckConnection());
  emulator->Stop();  // the palmtop goes away
  EXPECT_FALSE(link->CheckConnection());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, test::kNoConnection);
  EXPECT_TRUE(link->IsConnected());
}

}  // namespace
}  // namespace vd
