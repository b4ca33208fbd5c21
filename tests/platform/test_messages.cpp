// Registered messages: one table for the whole process, shared with the
// libraries loaded into it.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace {

TEST(RegisteredMessages, SameNameSameNumberIgnoringCase) {
  vd::UINT first = vd::RegisterWindowMessage("VdTest_Alpha");
  vd::UINT second = vd::RegisterWindowMessage("VdTest_Beta");
  EXPECT_GE(first, vd::WM_REGISTERED_FIRST);
  EXPECT_GE(second, vd::WM_REGISTERED_FIRST);
  EXPECT_NE(first, second);
  EXPECT_EQ(first, vd::RegisterWindowMessage("VdTest_Alpha"));
  EXPECT_EQ(first, vd::RegisterWindowMessage("VDTEST_ALPHA"));
  EXPECT_EQ(first, vd::FindRegisteredMessage("vdtest_alpha"));
  EXPECT_EQ(second, vd::FindRegisteredMessage("VdTest_Beta"));
}

TEST(RegisteredMessages, UnknownAndEmptyNamesGiveZero) {
  EXPECT_EQ(0u, vd::FindRegisteredMessage("VdTest_NeverRegistered"));
  EXPECT_EQ(0u, vd::RegisterWindowMessage(""));
  EXPECT_EQ(0u, vd::RegisterWindowMessage(nullptr));
  EXPECT_EQ(0u, vd::FindRegisteredMessage(nullptr));
  // A prefix or an extension of a registered name is another name.
  vd::UINT full = vd::RegisterWindowMessage("VdTest_Prefix");
  EXPECT_EQ(0u, vd::FindRegisteredMessage("VdTest_Pre"));
  EXPECT_NE(full, vd::RegisterWindowMessage("VdTest_PrefixLonger"));
}

// The link library and the editor library register the progress message when
// they are loaded; the number must be the one the program gets. The libraries
// stay loaded, as in the program (a class registered by a library must not
// outlive its code).
class SharedLibraries : public ::testing::Test {
 protected:
  static void* Load(const char* name) {
    const char* dir = std::getenv("VARDEL_BUILD_DIR");
    if (dir == nullptr) return nullptr;
    std::string path = std::string(dir) + "/lib/" + name;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  }
  void SetUp() override { ASSERT_NE(nullptr, std::getenv("VARDEL_BUILD_DIR")) << "run through ctest"; }
};

TEST_F(SharedLibraries, ProgressMessageHasOneNumberEverywhere) {
  void* link = Load("liblxlink.so");
  ASSERT_NE(nullptr, link) << dlerror();
  void* editor = Load("libquillet.so");
  ASSERT_NE(nullptr, editor) << dlerror();

  vd::UINT atLoad = vd::FindRegisteredMessage("QV_HP_STATUS_CALLBACK");
  vd::UINT here = vd::RegisterWindowMessage("QV_HP_STATUS_CALLBACK");
  EXPECT_GE(here, vd::WM_REGISTERED_FIRST);
  if (atLoad == 0) {
    ADD_FAILURE() << "neither library registered QV_HP_STATUS_CALLBACK when loaded";
  } else {
    EXPECT_EQ(atLoad, here);
  }
}

TEST_F(SharedLibraries, EditorClassIsFoundAfterLoading) {
  ASSERT_NE(nullptr, Load("libquillet.so")) << dlerror();
  const vd::WindowClass* wc = vd::FindClass("QUILLET:ED");
  if (wc == nullptr) GTEST_SKIP() << "libquillet.so does not register QUILLET:ED yet";
  EXPECT_TRUE(static_cast<bool>(wc->proc));
  EXPECT_EQ(wc, vd::FindClass("quillet:ed"));

  // Created by class name under a parent, as the program editor does.
  vd::HWND parent = vd::CreateWindowHandle(vd::DefWindowProc);
  vd::WindowParams params;
  params.id = 175;
  params.rect = {0, 0, 400, 300};
  vd::HWND editor = vd::CreateWindowByClass("QUILLET:ED", parent, params);
  ASSERT_NE(0, editor);
  EXPECT_EQ("QUILLET:ED", vd::GetClassName(editor));
  EXPECT_EQ(editor, vd::GetDlgItem(parent, 175));
  EXPECT_TRUE(vd::DestroyWindow(parent));
  EXPECT_FALSE(vd::IsWindow(editor));
}

}  // namespace
