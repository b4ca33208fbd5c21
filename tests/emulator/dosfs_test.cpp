// The emulator's palmtop drives on real temporary folders, its Filer replies and its
// fault plans.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "emulator/dosfs.h"
#include "emulator/faults.h"
#include "emulator/filer.h"
#include "link/catalogue.h"
#include "link/frame.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace vd::emu;
using Bytes = std::vector<std::uint8_t>;

// Checks how DosFs serves DOS paths from host folders, how FilerServer turns request fields into
// reply bytes, and how fault texts are parsed, matched and applied to a reply. The fixture builds
// a small tree in a temporary folder and maps drive C to it with 1000 free bytes and an empty
// drive D with 2000. Calls on fs_ share a current drive, a current folder per drive, one search
// and one open file, so the steps within a test depend on those before them. Several tests also
// look at the host folder directly to confirm what was really changed.
class DosFsTest : public ::testing::Test {
 protected:
  DosFsTest() {
    fs::create_directories(root_ / "C" / "_DAT" / "DEEP");
    fs::create_directories(root_ / "D");
    std::ofstream(root_ / "C" / "readme.txt") << "hello";
    // Neither this name nor the long one below fits the 8.3 form, so both must be absent from the
    // listings of C.
    std::ofstream(root_ / "C" / ".hidden") << "x";
    std::ofstream(root_ / "C" / "Long File Name.txt") << "x";
    std::ofstream(root_ / "C" / "_DAT" / "A.BAS") << "10 PRINT";
    fs_ = std::make_unique<DosFs>(
        std::map<char, DriveConfig>{{'C', {(root_ / "C").string(), 1000}}, {'D', {(root_ / "D").string(), 2000}}});
  }
  ~DosFsTest() override { fs_.reset(); }
  std::vector<std::string> List(const std::string& pattern) {
    std::vector<std::string> names;
    // FindFirst only starts the search; the entries, the first included, come from FindNext until
    // it returns nonzero.
    EXPECT_EQ(fs_->FindFirst(pattern), 0) << pattern;
    DosEntry e;
    while (fs_->FindNext(e) == 0) names.push_back(e.name);
    return names;
  }
  vdtest::TempDir temp_;
  // Initialised from temp_, which therefore has to be declared before it.
  const fs::path root_ = temp_.path();
  std::unique_ptr<DosFs> fs_;
};

TEST(DosName, ValidAndInvalidNames) {
  // "12345678.123" is the longest form, eight characters and three.
  for (const char* ok : {"A", "README.TXT", "_DAT", "12345678.123", "A-B$~.X", "X.Y"})
    EXPECT_TRUE(vd::IsDosName(ok)) << ok;
  // Lower case is refused here, although DosFs itself accepts paths such as "c:\\_dat\\deep" and
  // reports them in upper case.
  for (const char* bad : {"", ".", "..", "TOOLONGNAME", "A.TOOL", "A.", ".X", "a.txt", "A B", "A*.TXT", "A.B.C", "A+B"})
    EXPECT_FALSE(vd::IsDosName(bad)) << bad;
}

TEST_F(DosFsTest, ListingsShowUpperCase83NamesAndDotsBelowTheRoot) {
  EXPECT_EQ(List("C:\\*.*"), (std::vector<std::string>{"README.TXT", "_DAT"}));
  EXPECT_EQ(List("C:\\_DAT\\*.*"), (std::vector<std::string>{".", "..", "A.BAS", "DEEP"}));
  EXPECT_EQ(List("C:\\_DAT\\*.BAS"), (std::vector<std::string>{"A.BAS"}));
  // An empty folder is not an error: FindFirst inside List still has to return 0, and the first
  // FindNext ends the search.
  EXPECT_EQ(List("D:\\*.*"), (std::vector<std::string>{}));
  EXPECT_EQ(fs_->FindFirst("C:\\NOWHERE\\*.*"), kDosPathNotFound);
}

TEST_F(DosFsTest, CurrentDriveAndDirectory) {
  std::string dir;
  ASSERT_EQ(fs_->GetDir('C', dir), 0);
  EXPECT_EQ(dir, "C:\\");
  ASSERT_EQ(fs_->ChangeDir("c:\\_dat\\deep"), 0);
  ASSERT_EQ(fs_->GetDir('C', dir), 0);
  EXPECT_EQ(dir, "C:\\_DAT\\DEEP");
  ASSERT_EQ(fs_->ChangeDir(".."), 0);
  ASSERT_EQ(fs_->GetDir('C', dir), 0);
  EXPECT_EQ(dir, "C:\\_DAT");
  EXPECT_EQ(List("*.*").size(), 4u);           // relative to the current directory
  ASSERT_EQ(fs_->ChangeDir("..\\..\\.."), 0);  // never above the root
  ASSERT_EQ(fs_->GetDir('C', dir), 0);
  EXPECT_EQ(dir, "C:\\");
  EXPECT_EQ(fs_->SelectDrive('E'), kDosInvalidDrive);
  ASSERT_EQ(fs_->SelectDrive('D'), 0);
  std::uint32_t freeBytes = 0;
  ASSERT_EQ(fs_->FreeBytes(freeBytes), 0);
  // Free space is that of the selected drive, here the 2000 given for D.
  EXPECT_EQ(freeBytes, 2000u);
  EXPECT_EQ(fs_->DriveLetters(), "CD");
}

// Paths as DOS reads them: relative to the drive's current folder unless a backslash follows
// the drive, '/' for '\\', "." and empty components skipped.
TEST_F(DosFsTest, PathFormsResolveAsDosReadsThem) {
  const struct {
    const char* path;
    const char* dir;
  } cases[] = {
      {"DEEP", "C:\\_DAT\\DEEP"},          {"C:DEEP", "C:\\_DAT\\DEEP"},         {"\\_DAT\\DEEP", "C:\\_DAT\\DEEP"},
      {"/_DAT/./DEEP/", "C:\\_DAT\\DEEP"}, {"C:\\\\_DAT\\..\\_DAT", "C:\\_DAT"}, {"C:\\", "C:\\"},
  };
  for (const auto& c : cases) {
    // Every case starts from the same folder, because DEEP and C:DEEP resolve against it.
    ASSERT_EQ(fs_->ChangeDir("C:\\_DAT"), 0);
    EXPECT_EQ(fs_->ChangeDir(c.path), 0) << c.path;
    std::string dir;
    ASSERT_EQ(fs_->GetDir('C', dir), 0);
    EXPECT_EQ(dir, c.dir) << c.path;
  }
  ASSERT_EQ(fs_->ChangeDir("C:\\_DAT"), 0);
  EXPECT_EQ(List("C:*.BAS"), (std::vector<std::string>{"A.BAS"}));
  EXPECT_EQ(List("/_DAT/*.BAS"), (std::vector<std::string>{"A.BAS"}));
  // Nothing follows the last backslash, so there is no pattern to search for, while ChangeDir
  // takes the same path as the root.
  EXPECT_EQ(fs_->FindFirst("C:\\"), kDosInvalidName);
}

TEST_F(DosFsTest, ChangesFollowDosRules) {
  // The cases run in the order listed and build on each other: NEW is made, refused a second time
  // and then removed, and README.TXT becomes READ.ME before it is deleted.
  struct Case {
    const char* what;
    std::function<int()> op;
    int result;
  } cases[] = {
      {"make dir", [&] { return fs_->MakeDir("C:\\NEW"); }, 0},
      {"make existing", [&] { return fs_->MakeDir("C:\\new"); }, kDosAccessDenied},
      {"make invalid name", [&] { return fs_->MakeDir("C:\\NEW DIR"); }, kDosInvalidName},
      {"make in missing parent", [&] { return fs_->MakeDir("C:\\NO\\NEW"); }, kDosPathNotFound},
      {"remove non-empty", [&] { return fs_->RemoveDir("C:\\_DAT"); }, kDosAccessDenied},
      {"remove root", [&] { return fs_->RemoveDir("C:\\"); }, kDosAccessDenied},
      {"remove empty", [&] { return fs_->RemoveDir("C:\\NEW"); }, 0},
      {"remove a file", [&] { return fs_->RemoveDir("C:\\README.TXT"); }, kDosPathNotFound},
      {"delete a directory", [&] { return fs_->Delete("C:\\_DAT"); }, kDosAccessDenied},
      {"rename", [&] { return fs_->Rename("C:\\README.TXT", "C:\\_DAT\\READ.ME"); }, 0},
      {"rename onto existing", [&] { return fs_->Rename("C:\\_DAT\\READ.ME", "C:\\_DAT\\A.BAS"); }, kDosAccessDenied},
      {"rename across drives", [&] { return fs_->Rename("C:\\_DAT\\READ.ME", "D:\\READ.ME"); }, 17},
      {"delete", [&] { return fs_->Delete("C:\\_DAT\\READ.ME"); }, 0},
      {"delete missing", [&] { return fs_->Delete("C:\\_DAT\\READ.ME"); }, kDosFileNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(c.op(), c.result) << c.what;
  // A.BAS has survived both the refused removal of its folder and the refused rename onto it.
  EXPECT_TRUE(fs::exists(root_ / "C" / "_DAT" / "A.BAS"));
  EXPECT_FALSE(fs::exists(root_ / "C" / "readme.txt"));
  // A directory that is current cannot be removed.
  ASSERT_EQ(fs_->MakeDir("C:\\CUR"), 0);
  ASSERT_EQ(fs_->ChangeDir("C:\\CUR"), 0);
  EXPECT_EQ(fs_->RemoveDir("C:\\CUR"), kDosAccessDenied);
}

TEST_F(DosFsTest, OneOpenFileAtATime) {
  ASSERT_EQ(fs_->Create("C:\\OUT.DAT"), 0);
  const std::uint8_t data[] = {1, 2, 3};
  ASSERT_EQ(fs_->Write(data, 3), 0);
  std::vector<std::uint8_t> got;
  EXPECT_EQ(fs_->Read(3, got), kDosInvalidHandle);  // opened for writing
  // Opening another file closes the first one.
  ASSERT_EQ(fs_->Open("C:\\_DAT\\A.BAS"), 0);
  // Asking for more than the file holds is no error; the 8 bytes there are returned.
  ASSERT_EQ(fs_->Read(100, got), 0);
  EXPECT_EQ(std::string(got.begin(), got.end()), "10 PRINT");
  EXPECT_EQ(fs_->Write(data, 3), kDosInvalidHandle);
  ASSERT_EQ(fs_->Close(), 0);
  EXPECT_EQ(fs_->Close(), kDosInvalidHandle);
  // All 3 bytes are on disk although OUT.DAT was never closed explicitly; opening A.BAS did it.
  EXPECT_EQ(fs::file_size(root_ / "C" / "OUT.DAT"), 3u);
  EXPECT_EQ(fs_->Open("C:\\MISSING.TXT"), kDosFileNotFound);
  EXPECT_EQ(fs_->Create("C:\\_DAT"), kDosAccessDenied);
}

TEST_F(DosFsTest, FilerRepliesByteForByte) {
  FilerServer server(*fs_);
  auto request = [](std::uint8_t type, Bytes fields) {
    vd::lx::RawFrame f;
    f.type = type;
    f.fields = std::move(fields);
    // The frame is built by hand and passes no parser, so the checksum result has to be set here.
    f.checksumOk = true;
    return f;
  };
  using vd::lx::FieldWriter;
  EXPECT_EQ(server.Handle(request(vd::lx::kGreeting, {})), Bytes(2, 0));
  // The reply is a 4-byte status followed by a 2-byte count of 0.
  EXPECT_EQ(server.Handle(request(vd::lx::kSelectDrive, FieldWriter().Drive('C').Take())), Bytes(6, 0));
  EXPECT_EQ(server.Handle(request(vd::lx::kSelectDrive, FieldWriter().Drive('Q').Take())), (Bytes{15, 0, 0, 0, 0, 0}));
  EXPECT_EQ(server.Handle(request(vd::lx::kGetDir, FieldWriter().Drive('C').Take())),
            (Bytes{0, 0, 0, 0, 3, 0, 'C', ':', '\\', 0, 0, 0, 0}));
  // The free bytes follow the empty data, low byte first: 0x03E8 is 1000, the figure for C. The
  // refused selection of Q has left C selected.
  EXPECT_EQ(server.Handle(request(vd::lx::kDiskFree, {})), (Bytes{0, 0, 0, 0, 0, 0, 0xE8, 0x03, 0, 0}));
  // The count of 3 covers C, D and a zero byte, whereas the 3 in the GetDir reply covers just the
  // characters of the path.
  EXPECT_EQ(server.Handle(request(vd::lx::kDriveList, {})), (Bytes{0, 0, 0, 0, 3, 0, 'C', 'D', 0, 0, 0, 0, 0}));
  // A forced status is reported and the request is not carried out.
  EXPECT_EQ(server.Handle(request(vd::lx::kMakeDir, FieldWriter().String("X").Take()), 5), (Bytes{5, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(fs::exists(root_ / "C" / "X"));
  // Fields that do not fit the type, and unknown types, get no answer.
  EXPECT_FALSE(server.Handle(request(vd::lx::kSelectDrive, {'C'})));
  EXPECT_FALSE(server.Handle(request(vd::lx::kGreeting, {0})));
  EXPECT_FALSE(server.Handle(request(2, {})));
}

TEST(Faults, ParseAndMatch) {
  EXPECT_FALSE(ParseFault("drop"));
  // Requests are counted from 1, so 0 matches none and is refused, as is #0 below. A type is one
  // byte, which rules out 300.
  EXPECT_FALSE(ParseFault("0:drop"));
  EXPECT_FALSE(ParseFault("3:melt"));
  EXPECT_FALSE(ParseFault("t300:drop"));
  EXPECT_FALSE(ParseFault("t17#0:drop"));
  const auto status = ParseFault("t21#2:status=39");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->kind, FaultKind::Status);
  EXPECT_EQ(status->arg, 39u);
  // A status fault without a number gets 5.
  EXPECT_EQ(ParseFault("t22:status")->arg, 5u);

  FaultPlan plan;
  plan.Add(*ParseFault("3:drop"));
  plan.Add(*ParseFault("t21#2:badcrc"));
  plan.Add(*ParseFault("t9:noise"));
  // The third request is dropped whatever its type. Type 21 comes at positions 2, 4 and 7, and #2
  // picks only position 4. The rule for type 9 has no count, so it applies both times.
  const std::uint8_t types[] = {64, 21, 17, 21, 9, 9, 21};
  std::vector<int> kinds;
  for (std::uint8_t t : types) {
    const auto f = plan.Next(t);
    kinds.push_back(f ? static_cast<int>(f->kind) : -1);
  }
  EXPECT_EQ(kinds,
            (std::vector<int>{-1, -1, static_cast<int>(FaultKind::Drop), static_cast<int>(FaultKind::BadChecksum),
                              static_cast<int>(FaultKind::Noise), static_cast<int>(FaultKind::Noise), -1}));
}

TEST(Faults, Tail16ReplyEndsInSynAndHasANonzeroTail) {
  const Bytes frame = FaultyReply(FaultKind::Tail16, vd::lx::kSelectDrive, 3, Bytes(6, 0));
  EXPECT_EQ(frame.back(), vd::lx::SYN);
  vd::lx::FrameParser p;
  bool parsed = false;
  // The result is collected over all bytes, so the test does not depend on which one completes the
  // frame.
  for (std::uint8_t b : frame) parsed |= p.Feed(b) == vd::lx::FrameParser::Event::Frame;
  ASSERT_TRUE(parsed);
  // The changed tail is covered by the checksum, so a receiver cannot notice it that way.
  EXPECT_TRUE(p.frame().checksumOk);
  EXPECT_NE(p.frame().fields[4], 0);  // the first zero-tail byte after the status
}

}  // namespace
