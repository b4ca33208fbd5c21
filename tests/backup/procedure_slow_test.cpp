// Backup runs that wait for the link's real time-outs.
#include "procedure_fixture.h"

namespace vd::test {
namespace {

TEST_F(ProcedureTest, LostLinkKeepsTheOlderBackupByteForByte) {
  MakeDemo(palmtop_.path());
  const Bytes older = RandomBytes(777, 9);
  WriteFile(pc_ / "HP200_C.VBK", older);
  // The emulator ends in the middle of the third file's opening.
  Connect({"--fault", "t11#3:die"});
  const RunOutcome out = Backup(pc_ / "HP200_C.VBK");
  EXPECT_EQ(out.status, RunOutcome::Status::kFailed);
  EXPECT_EQ(ReadFile(pc_ / "HP200_C.VBK"), older);
  EXPECT_EQ(FolderNames(pc_.path()), std::vector<std::string>{"HP200_C.VBK"});
  ASSERT_FALSE(view_.errors.empty());
  EXPECT_NE(view_.errors.back().find("does not answer"), std::string::npos) << view_.errors.back();
}

}  // namespace
}  // namespace vd::test
