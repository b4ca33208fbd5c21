/*
 * Checks how message box flags turn into a Qt box and how the user's action turns back into an ID
 * answer. One test inspects boxes built by MakeMessageBox without running them. The other two
 * install the handler and call MessageBox, which opens a modal box, so their input is queued
 * beforehand and arrives while the box is open. Both finish by setting an empty handler, so the
 * installed one does not carry over into later tests.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/msgbox.h"
#include "ui/platform/qtmsgbox.h"

namespace vd::ui {
namespace {

// The buttons of the flags, left to right, with the default and the icon.
TEST(QtMessageBox, FlagsGiveButtonsDefaultAndIcon) {
  using SB = QMessageBox::StandardButton;
  struct Case {
    unsigned flags;
    QList<SB> buttons;
    SB def;
    SB escape;
    QMessageBox::Icon icon;
  };
  // MB_DEFBUTTON2 moves the default to the second button: Yes/No/Cancel then defaults to No, while
  // the escape button stays Cancel.
  const Case cases[] = {
      {MB_OK | MB_ICONEXCLAMATION, {SB::Ok}, SB::Ok, SB::Ok, QMessageBox::Warning},
      {MB_OKCANCEL, {SB::Ok, SB::Cancel}, SB::Ok, SB::Cancel, QMessageBox::NoIcon},
      {MB_ABORTRETRYIGNORE | MB_ICONHAND,
       {SB::Abort, SB::Retry, SB::Ignore},
       SB::Abort,
       SB::NoButton,
       QMessageBox::Critical},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2,
       {SB::Yes, SB::No, SB::Cancel},
       SB::No,
       SB::Cancel,
       QMessageBox::Question},
      {MB_YESNO | MB_ICONASTERISK | MB_DEFBUTTON2, {SB::Yes, SB::No}, SB::No, SB::No, QMessageBox::Information},
      {MB_RETRYCANCEL | MB_ICONEXCLAMATION, {SB::Retry, SB::Cancel}, SB::Retry, SB::Cancel, QMessageBox::Warning},
  };
  for (const Case& c : cases) {
    auto box = MakeMessageBox(nullptr, "Could not open C:\\A.TXT", "Error", c.flags);
    EXPECT_EQ(box->windowTitle(), "Error");
    EXPECT_EQ(box->text(), "Could not open C:\\A.TXT");
    EXPECT_EQ(box->icon(), c.icon) << c.flags;
    QList<SB> shown;
    for (QAbstractButton* b : box->buttons()) shown.append(box->standardButton(b));
    // Both lists are sorted by enum value, so the comparison is about which buttons exist and not
    // about their order.
    std::sort(shown.begin(), shown.end());
    QList<SB> want = c.buttons;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(shown, want) << c.flags;
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.def) << c.flags;
    // NoButton in the table means that no escape button is expected, as for Abort/Retry/Ignore,
    // and the check is skipped.
    if (c.escape != SB::NoButton) {
      EXPECT_EQ(box->standardButton(box->escapeButton()), c.escape) << c.flags;
    }
  }
}

// The platform's MessageBox goes through the Qt box; the button pressed is
// the answer.
TEST(QtMessageBox, AnswersTheButtonPressed) {
  InstallMessageBoxHandler();
  struct Case {
    unsigned flags;
    QMessageBox::StandardButton press;
    int answer;
  };
  const Case cases[] = {
      {MB_ABORTRETRYIGNORE, QMessageBox::Retry, IDRETRY},
      {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE},
      {MB_YESNOCANCEL, QMessageBox::No, IDNO},
      {MB_YESNO, QMessageBox::Yes, IDYES},
      {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
      {MB_OK, QMessageBox::Ok, IDOK},
  };
  for (const Case& c : cases) {
    QString seen;
    // The timer must be set before MessageBox, which returns only once the box is answered. The
    // click then runs inside the box's own event loop.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen = box->text();
      QAbstractButton* button = box->button(c.press);
      ASSERT_NE(button, nullptr);
      button->click();
    });
    EXPECT_EQ(MessageBox(0, "File X already exists.\nOverwrite?", "Confirmation", c.flags), c.answer) << c.flags;
    // The text is read while the box is open, because the box cannot be reached after the answer.
    EXPECT_EQ(seen, "File X already exists.\nOverwrite?");
  }
  SetMessageBoxHandler({});
}

// Escape answers Cancel, or No for a Yes/No box, or the only button.
TEST(QtMessageBox, EscapeAnswers) {
  InstallMessageBoxHandler();
  const std::pair<unsigned, int> cases[] = {
      {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_OK, IDOK}, {MB_RETRYCANCEL, IDCANCEL}};
  for (const auto& [flags, answer] : cases) {
    // Escape goes to the box itself and not to a button, so the box has to choose the answer.
    QTimer::singleShot(0, [] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(MessageBox(0, "text", "caption", flags), answer) << flags;
  }
  SetMessageBoxHandler({});
}

}  // namespace
}  // namespace vd::ui
