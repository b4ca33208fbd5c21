/*
 * Builds dialogs from the resource tables and checks the resulting Qt widgets: captions, control
 * texts, input limits, exit codes and geometry. Each test looks up a resource with FindDialog or
 * walks Dialogs(), constructs a ResourceDialog from it and reaches the widgets through Control()
 * by their resource number. Tests share no dialog, so state changed in one cannot leak into
 * another. Only the exit-code and screenshot tests run or show a dialog; the others inspect it
 * unshown.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "resources/dialogs.h"
#include "resources/ids.h"
#include "ui/resources/qtdialogs.h"

namespace vd::ui {
namespace {

// Every dialog resource builds, with a widget for each numbered control and
// the resource's caption.
TEST(ResourceDialog, EveryResourceBuilds) {
  for (const res::DialogResource& d : res::Dialogs()) {
    ResourceDialog dialog(d);
    EXPECT_EQ(dialog.windowTitle().toStdString(), std::string(d.caption)) << d.id;
    for (const res::DialogControl& c : d.controls) {
      if (c.id == res::IDC_STATIC) continue;
      QWidget* w = dialog.Control(c.id);
      ASSERT_NE(w, nullptr) << d.id << "/" << c.id;
      // isHidden() reports only an explicit hide, so it works on a dialog that is never shown;
      // isVisible() would be false for every control here.
      EXPECT_EQ(w->isHidden(), (c.style & res::CTL_HIDDEN) != 0) << d.id << "/" << c.id;
    }
  }
}

TEST(ResourceDialog, FilterEditTakesTwelveCapitals) {
  ResourceDialog dialog(*res::FindDialog(res::IDD_FILTER));
  auto* edit = dialog.Control<QLineEdit>(res::IDC_NAME_EDIT);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->maxLength(), 12);
  // Fourteen characters are typed: the first twelve arrive as capitals, and the final "ab" falls
  // past the limit.
  QTest::keyClicks(edit, "readme.txt*.ab");
  EXPECT_EQ(edit->text(), "README.TXT*.");
  auto* ok = dialog.Control<QPushButton>(res::IDC_OK);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_EQ(dialog.Control<QPushButton>(res::IDC_HELP)->text(), "&Help");
  // The label's mnemonic leads to the edit.
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "&Enter a File List Filter:");
  EXPECT_EQ(labels[0]->buddy(), edit);
}

TEST(ResourceDialog, SerialRatesAreOneExclusiveGroup) {
  ResourceDialog dialog(*res::FindDialog(res::IDD_SERIAL));
  auto* r19200 = dialog.Control<QRadioButton>(res::IDC_BAUD_19200);
  auto* r57600 = dialog.Control<QRadioButton>(res::IDC_BAUD_57600);
  ASSERT_NE(r19200, nullptr);
  ASSERT_NE(r57600, nullptr);
  EXPECT_EQ(r19200->text(), "192&00 Baud");
  auto* group = qobject_cast<QGroupBox*>(r19200->parentWidget());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), "&Transfer Rate");
  EXPECT_EQ(group->findChildren<QRadioButton*>().size(), 7);
  // Checking the second button must clear the first, which shows that both belong to one exclusive
  // set.
  r19200->setChecked(true);
  r57600->setChecked(true);
  EXPECT_FALSE(r19200->isChecked());
  EXPECT_NE(dialog.Control<QComboBox>(res::IDC_PORT), nullptr);
  EXPECT_EQ(dialog.Control<QPushButton>(res::IDC_DETECT)->text(), "&Detect");
}

TEST(ResourceDialog, PasswordsAreHidden) {
  ResourceDialog backup(*res::FindDialog(res::IDD_BACKUP));
  auto* password = backup.Control<QLineEdit>(res::IDC_PASSWORD);
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->maxLength(), 16);
  EXPECT_EQ(backup.Control<QLineEdit>(res::IDC_BACKUP_DESCRIPTION)->maxLength(), 80);
  EXPECT_EQ(backup.Control<QCheckBox>(res::IDC_COMPRESS)->text(), "&Compress");
}

TEST(ResourceDialog, OkAndCancelGiveTheirNumbers) {
  // The codes are the dialog's own, not Qt's: Cancel must give 2, where QDialog::Rejected is 0.
  const std::pair<unsigned, int> cases[] = {{res::IDC_OK, 1}, {res::IDC_CANCEL, 2}};
  for (const auto& [button, code] : cases) {
    ResourceDialog dialog(*res::FindDialog(res::IDD_SELECT_FILES));
    // exec() blocks, so the click is queued beforehand and runs once the dialog's loop starts. The
    // init-capture copies the structured binding, which a plain capture does not allow before
    // C++20.
    QTimer::singleShot(0, &dialog, [&dialog, button = button] { dialog.Control<QPushButton>(button)->click(); });
    EXPECT_EQ(dialog.exec(), code);
  }
  ResourceDialog dialog(*res::FindDialog(res::IDD_SELECT_FILES));
  // Escape must end with Cancel's 2; QDialog's own reject would return 0.
  QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
  EXPECT_EQ(dialog.exec(), 2);
}

// The two-pane form is laid out by its rectangles in dialog units.
TEST(ResourceDialog, FormUsesItsRectangles) {
  ResourceDialog form(*res::FindDialog(res::IDD_VIEW_FORM));
  const QRect pc = form.Control(res::IDC_PC_FILES)->geometry();
  const QRect hp = form.Control(res::IDC_HP_FILES)->geometry();
  // The rectangles are x, y, width and height: the left pane ends at 3 + 159 = 162, four units
  // before the right one starts at 166.
  EXPECT_EQ(pc, form.ToPixels({3, 27, 159, 173}));
  EXPECT_EQ(hp, form.ToPixels({166, 27, 159, 173}));
  EXPECT_LT(pc.right(), hp.left());
  EXPECT_EQ(form.size(), form.ToPixels({0, 0, 340, 223}).size());
  auto* drives = form.Control<QComboBox>(res::IDC_HP_DRIVES);
  ASSERT_NE(drives, nullptr);
  // The test adds no entries, so all six come from building the form.
  EXPECT_EQ(drives->count(), 6);
  EXPECT_EQ(drives->itemText(2), "[-C-]");
}

// Pictures of two dialogs for a look (beside the shell's).
TEST(ResourceDialog, Screenshots) {
  const QByteArray build = qgetenv("VARDEL_BUILD_DIR");
  const QString dir = (build.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(build)) + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(dir));
  for (unsigned id : {res::IDD_SERIAL, res::IDD_BACKUP}) {
    ResourceDialog dialog(*res::FindDialog(id));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Only the saving is checked; the picture's content is left to the eye.
    EXPECT_TRUE(dialog.grab().save(QStringLiteral("%1/dialog%2.png").arg(dir).arg(id)));
  }
}

}  // namespace
}  // namespace vd::ui
