// The view's dialogs in Qt on the offscreen platform: Filter and Select Files enable OK
// only for a valid pattern; Serial Communication shows the dialog's state and passes
// clicks on; Select Drive answers the chosen line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "palmtop/hplink.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "support/emulator_process.h"
#include "ui/palmtop/serialdialog.h"
#include "ui/view/viewdialogs.h"

namespace vd::ui {
namespace {

using namespace res;

// Runs `step` on the dialog that is open once the event loop turns.
void WhenOpen(std::function<void(QDialog&)> step) {
  // The zero timer is only queued here and fires inside the event loop that the modal dialog runs.
  // So WhenOpen must be called before the blocking call that opens the dialog, and `step` must
  // close the dialog or that call does not return. The lambda keeps its own copy of `step`,
  // because WhenOpen has returned by then.
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    step(*dialog);
  });
}

template <typename W>
W* Find(QDialog& dialog, unsigned id) {
  // Controls are found by object name, "ctl" plus the decimal id. The result is null if no child
  // has both that name and the type W.
  return dialog.findChild<W*>(QStringLiteral("ctl%1").arg(id));
}

TEST(MainWinDialogs, FilterEnablesOkOnlyForAValidPattern) {
  struct Case {
    const char* typed;
    bool ok;
  };
  const Case cases[] = {{"*.TXT", true}, {"A?.B*", true}, {"", false}, {"A:B", false}, {"TOO.MANY.DOTS", false}};
  for (const Case& c : cases) {
    std::string text = "*.*";
    bool enabled = false;
    // Capturing locals by reference works because the step runs while RunPatternDialog is still on
    // the stack.
    WhenOpen([&](QDialog& dialog) {
      auto* edit = Find<QLineEdit>(dialog, IDC_NAME_EDIT);
      auto* ok = Find<QPushButton>(dialog, IDC_OK);
      ASSERT_TRUE(edit && ok);
      EXPECT_EQ(edit->text(), QStringLiteral("*.*"));
      // For the empty case nothing is typed afterwards, so OK has to be disabled by the clearing
      // alone.
      edit->clear();
      QTest::keyClicks(edit, QString::fromLatin1(c.typed));
      enabled = ok->isEnabled();
      // Each branch closes the dialog. A click on a disabled OK does nothing, so the invalid
      // patterns need reject() to end the modal call.
      if (enabled) {
        ok->click();
      } else {
        dialog.reject();
      }
    });
    const bool accepted = QtViewDialogs::RunPatternDialog(IDD_FILTER, IDC_NAME_EDIT, ID_FILTER, text, nullptr);
    EXPECT_EQ(enabled, c.ok) << c.typed;
    EXPECT_EQ(accepted, c.ok) << c.typed;
    // `text` goes in as "*.*" and comes back as the typed pattern; after a rejection its value is
    // not checked.
    if (c.ok) {
      EXPECT_EQ(text, c.typed);
    }
  }
}

TEST(MainWinDialogs, SelectFilesTypesCapitals) {
  std::string pattern = "*.*";
  WhenOpen([](QDialog& dialog) {
    auto* edit = Find<QLineEdit>(dialog, IDC_SELECT_PATTERN);
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("*.bas"));
    Find<QPushButton>(dialog, IDC_OK)->click();
  });
  ASSERT_TRUE(QtViewDialogs::RunPatternDialog(IDD_SELECT_FILES, IDC_SELECT_PATTERN, ID_SELECT, pattern, nullptr));
  EXPECT_EQ(pattern, "*.BAS");
}

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST(MainWinDialogs, SerialCommunicationShowsAndTakesTheChoice) {
  const HWND owner = CreateWindowHandle(Plain);
  CHPLink link(owner);
  vdtest::TempDir config;
  unsetenv("VARDEL_COM3");
  CSerialDialog core(link, (config / "VARDEL.INI").string());
  // Ports count from 1 and the combo box rows from 0, so port 2 is expected at row 1, and row 2
  // chosen below comes back as port 3.
  core.m_nPort = 2;
  core.m_nSpeed = 4800;
  SerialDialog dialog(core);
  WhenOpen([](QDialog& window) {
    auto* port = Find<QComboBox>(window, IDC_PORT);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->currentIndex(), 1);
    EXPECT_GE(port->count(), 4);
    EXPECT_TRUE(Find<QRadioButton>(window, IDC_BAUD_4800)->isChecked());
    Find<QRadioButton>(window, IDC_BAUD_38400)->click();
    EXPECT_FALSE(Find<QRadioButton>(window, IDC_BAUD_4800)->isChecked());
    port->setCurrentIndex(2);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    emit port->activated(2);
    // A device for COM3: the entry shows it.
    auto* device = window.findChild<QLineEdit*>(QStringLiteral("portDevice"));
    ASSERT_NE(device, nullptr);
    device->setText(QStringLiteral("/dev/ttyUSB3"));
    window.findChild<QPushButton*>(QStringLiteral("setPortDevice"))->click();
    EXPECT_EQ(port->itemText(2), QStringLiteral("COM3 (/dev/ttyUSB3)"));
    // The picture goes to the current directory if the variable is not set; a failed save fails
    // the test.
    const char* build = std::getenv("VARDEL_BUILD_DIR");
    EXPECT_TRUE(window.grab().save(QString::fromStdString(std::string(build ? build : ".") + "/mainwin-serial.png")));
    Find<QPushButton>(window, IDC_OK)->click();
  });
  EXPECT_TRUE(dialog.Run());
  EXPECT_EQ(core.PortAndSpeed(), MakePortAndSpeed(3, 38400));
  DestroyWindow(owner);
}

TEST(MainWinDialogs, SelectDriveAnswersTheChosenLine) {
  CSelectDriveDialog core({"C:\\", "D:\\WORK", "Z:\\"}, "D:\\OLD");
  WhenOpen([](QDialog& dialog) {
    auto* list = Find<QListWidget>(dialog, IDC_DRIVE_LIST);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("C:\\"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Z:\\"));
    // D:\OLD is not among the lines, yet row 1, D:\WORK on the same drive, is expected to be
    // preselected.
    EXPECT_EQ(list->currentRow(), 1);
    list->setCurrentRow(2);
    Find<QPushButton>(dialog, IDC_OK)->click();
  });
  ASSERT_TRUE(RunSelectDriveDialog(core, nullptr));
  EXPECT_EQ(core.ChosenText(), "Z:\\");
  EXPECT_EQ(core.ChosenPosition(), 2);
}

}  // namespace
}  // namespace vd::ui
