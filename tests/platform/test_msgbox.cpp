// Message boxes: buttons of each style, the recorder, the standard-error fallback.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/msgbox.h"

namespace {

// Checks the button logic of message boxes and the two ways a box is answered without a user. With
// a recorder alive, boxes are stored in it and answered from its script; with no handler, the text
// goes to standard error and the first button is the answer. Recorders nest by scope, so the order
// of construction and destruction decides which one receives a box.
TEST(MessageBox, ButtonsFirstAndDefaultOfEveryStyle) {
  struct Case {
    unsigned flags;
    std::vector<int> buttons;
    int first;
    int byDefault;
  } cases[] = {
      {vd::MB_OK, {vd::IDOK}, vd::IDOK, vd::IDOK},
      {vd::MB_OKCANCEL | vd::MB_DEFBUTTON2, {vd::IDOK, vd::IDCANCEL}, vd::IDOK, vd::IDCANCEL},
      {vd::MB_ABORTRETRYIGNORE | vd::MB_DEFBUTTON3,
       {vd::IDABORT, vd::IDRETRY, vd::IDIGNORE},
       vd::IDABORT,
       vd::IDIGNORE},
      {vd::MB_YESNOCANCEL | vd::MB_ICONQUESTION, {vd::IDYES, vd::IDNO, vd::IDCANCEL}, vd::IDYES, vd::IDYES},
      {vd::MB_YESNO | vd::MB_DEFBUTTON2 | vd::MB_ICONEXCLAMATION, {vd::IDYES, vd::IDNO}, vd::IDYES, vd::IDNO},
      {vd::MB_RETRYCANCEL | vd::MB_ICONHAND, {vd::IDRETRY, vd::IDCANCEL}, vd::IDRETRY, vd::IDRETRY},
      {vd::MB_YESNO | vd::MB_DEFBUTTON3, {vd::IDYES, vd::IDNO}, vd::IDYES, vd::IDYES},  // no third button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(c.buttons, vd::MessageBoxButtons(c.flags));
    EXPECT_EQ(c.first, vd::FirstButton(c.flags));
    EXPECT_EQ(c.byDefault, vd::DefaultButton(c.flags));
  }
}

TEST(MessageBox, RecorderRecordsAndAnswersFromItsScript) {
  {
    vd::MessageBoxRecorder boxes;
    // Answers are taken in order, one for each box; the third box finds the script empty and gets
    // the first of its buttons, IDABORT.
    boxes.Answer({vd::IDNO, vd::IDRETRY});
    EXPECT_EQ(vd::IDNO, vd::MessageBox(12, "Overwrite A.TXT?", "Confirmation", vd::MB_YESNOCANCEL));
    EXPECT_EQ(vd::IDRETRY, vd::MessageBox(0, "x", "y", vd::MB_OKCANCEL));  // not a button of that box
    EXPECT_EQ(vd::IDABORT, vd::MessageBox(0, "Disk full", "Error", vd::MB_ABORTRETRYIGNORE));  // script used up
    ASSERT_EQ(3u, boxes.Count());
    const auto& first = boxes.Boxes()[0];
    EXPECT_EQ(12, first.owner);
    EXPECT_EQ("Overwrite A.TXT?", first.text);
    EXPECT_EQ("Confirmation", first.caption);
    EXPECT_EQ(vd::MB_YESNOCANCEL, first.flags);
    EXPECT_TRUE(first.answerIsButton);
    EXPECT_FALSE(boxes.Boxes()[1].answerIsButton);
    EXPECT_EQ(0u, boxes.AnswersLeft());

    // A recorder inside another takes over and gives the outer one back.
    {
      vd::MessageBoxRecorder inner;
      vd::MessageBox(0, "inner", "c", vd::MB_OK);
      EXPECT_EQ(1u, inner.Count());
    }
    // The outer recorder ends at 4 and not 5: it had 3 boxes, the inner one went elsewhere, and
    // this is the next.
    vd::MessageBox(0, "outer again", "c", vd::MB_OK);
    EXPECT_EQ(4u, boxes.Count());
  }
}

TEST(MessageBox, WithoutHandlerPrintsToStandardErrorAndAnswersFirstButton) {
  char path[] = "/tmp/vd_msgbox_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::fflush(stderr);
  // Descriptor 2 itself is redirected, so the text is caught however it is written; flushing
  // before and after keeps other buffered text out of the file and this text in it.
  int saved = dup(2);
  dup2(fd, 2);
  int answer = vd::MessageBox(0, "The file could not be copied.", "Error", vd::MB_YESNO | vd::MB_ICONHAND);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(fd);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  unlink(path);
  EXPECT_EQ(vd::IDYES, answer);
  EXPECT_EQ("Error: The file could not be copied.\n", text.str());
}

}  // namespace
