// The Qt dialogs of the file operations: the name and pattern edits capitalise as the
// user types and enable OK only for what their check accepts; Rename, Create Directory
// and Search File hand back what was typed; the name list shows its names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "resources/ids.h"
#include "ui/fileops/fileopsdialogs.h"
#include "ui/resources/qtdialogs.h"

namespace vd::ui {
namespace {

// Acts as the user in the next modal dialog once it is up.
void WhenShown(std::function<void(ResourceDialog&)> user) {
  // The zero timer only queues the callback. It runs once an event loop turns, which here is the
  // modal dialog's own, so WhenShown has to be called before the dialog call that blocks. The
  // function is captured by value because WhenShown has returned by then.
  QTimer::singleShot(0, [user] {
    auto* dialog = qobject_cast<ResourceDialog*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this lambda; the test body carries on after it.
    ASSERT_NE(dialog, nullptr);
    user(*dialog);
    // Without this the modal call would never return when the user function presses no button or
    // stops early at a failed ASSERT. After a click that closed the dialog it does nothing.
    if (dialog->isVisible()) dialog->reject();
  });
}

QPushButton* Button(ResourceDialog& d, unsigned id) { return d.Control<QPushButton>(id); }

enum class Kind { kRename, kMakeDir, kSearch };

struct Typed {
  Kind kind;
  const char* typed;
  // Expected both in the edit and in the dialog object afterwards.
  const char* shown;
  bool ok;
};

TEST(FileOpsDialogsTest, NameEditsCapitaliseAsTypedAndEnableOkOnlyForValidText) {
  const Typed cases[] = {
      {Kind::kRename, "readme.txt", "README.TXT", true},
      {Kind::kRename, "a.b", "A.B", true},
      {Kind::kRename, "abcdefgh.ijk", "ABCDEFGH.IJK", true},
      {Kind::kRename, "abcdefgh.ijkl", "ABCDEFGH.IJK", true},  // the 13th character is refused
      {Kind::kRename, "name.", "NAME.", false},
      {Kind::kRename, "my file", "MY FILE", false},
      {Kind::kRename, "a*.txt", "A*.TXT", false},
      {Kind::kRename, "a.b.c", "A.B.C", false},
      {Kind::kMakeDir, "newdir", "NEWDIR", true},
      {Kind::kMakeDir, "x:y", "X:Y", false},
      {Kind::kSearch, "*.txt", "*.TXT", true},
      {Kind::kSearch, "data?.", "DATA?.", true},
      {Kind::kSearch, "a;b", "A;B", false},
      {Kind::kSearch, "a b", "A B", false},
  };
  QtFileOpsDialogs dialogs;
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.typed);
    // Rename and Create Directory share one edit id.
    const unsigned editId = c.kind == Kind::kSearch ? res::IDC_SEARCH_PATTERN : res::IDC_NAME_EDIT;
    QString shown;
    // Starts as the opposite of the expected value, so the check after the switch fails if the
    // callback never ran.
    bool okEnabled = !c.ok;
    bool okAtStart = true;
    // Capturing locals by reference works because the callback runs inside the dialog call of the
    // same iteration.
    WhenShown([&](ResourceDialog& d) {
      auto* edit = d.Control<QLineEdit>(editId);
      ASSERT_NE(edit, nullptr);
      // Read before the edit is cleared, so it reflects the text the dialog opened with.
      okAtStart = Button(d, res::IDC_OK)->isEnabled();
      edit->clear();
      // One key event per character: "abcdefgh.ijkl" reaches 12 characters at ABCDEFGH.IJK, and
      // the last "l" changes nothing.
      QTest::keyClicks(edit, QString::fromLatin1(c.typed));
      shown = edit->text();
      okEnabled = Button(d, res::IDC_OK)->isEnabled();
    });
    std::string typedText;
    switch (c.kind) {
      case Kind::kRename: {
        CRenameDlg d;
        d.name.SetText("OLD.TXT");
        // False because the callback never presses OK and WhenShown then rejects the dialog.
        EXPECT_FALSE(dialogs.Rename(d));
        EXPECT_TRUE(okAtStart);
        typedText = d.name.Text();
        break;
      }
      case Kind::kMakeDir: {
        CMakeDirDlg d;
        EXPECT_FALSE(dialogs.MakeDir(d));
        EXPECT_FALSE(okAtStart);  // an empty name is no name
        typedText = d.name.Text();
        break;
      }
      case Kind::kSearch: {
        CSearchDlg d;
        EXPECT_FALSE(dialogs.Search(d));
        EXPECT_TRUE(okAtStart);  // "*.*"
        typedText = d.pattern.Text();
        break;
      }
    }
    EXPECT_EQ(shown.toStdString(), c.shown);
    // The typed text is handed back although the dialog was rejected, and also when OK was
    // disabled.
    EXPECT_EQ(typedText, c.shown);
    EXPECT_EQ(okEnabled, c.ok);
  }
}

TEST(FileOpsDialogsTest, RenameShowsTheOldNameSelectedAndHandsBackTheNewOne) {
  QtFileOpsDialogs dialogs;
  CRenameDlg d;
  d.directory = "C:\\DOCS";
  d.from = "OLD.TXT";
  d.name.SetText("OLD.TXT");
  WhenShown([](ResourceDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Rename");
    EXPECT_EQ(dialog.Control<QLabel>(res::IDC_DIRECTORY)->text().toStdString(), "C:\\DOCS");
    EXPECT_EQ(dialog.Control<QLabel>(res::IDC_FROM)->text().toStdString(), "OLD.TXT");
    auto* edit = dialog.Control<QLineEdit>(res::IDC_NAME_EDIT);
    EXPECT_EQ(edit->selectedText().toStdString(), "OLD.TXT");
    QTest::keyClicks(edit, "new.txt");  // replaces the selection
    // OK closes the dialog, so WhenShown skips its reject and Rename returns true.
    QTest::mouseClick(Button(dialog, res::IDC_OK), Qt::LeftButton);
  });
  EXPECT_TRUE(dialogs.Rename(d));
  EXPECT_EQ(d.name.Text(), "NEW.TXT");
}

TEST(FileOpsDialogsTest, SearchStaysOnItsDriveAndTakesTheCheckBox) {
  QtFileOpsDialogs dialogs;
  CSearchDlg d;
  d.startDirectory = d.startText = "C:\\DOCS";
  WhenShown([](ResourceDialog& dialog) {
    auto* start = dialog.Control<QLineEdit>(res::IDC_SEARCH_START);
    EXPECT_EQ(start->text().toStdString(), "C:\\DOCS");
    start->selectAll();
    start->insert("D:\\X");  // pasted over: another drive is set back at once
    EXPECT_EQ(start->text().toStdString(), "C:\\DOCS");
    start->selectAll();
    QTest::keyClicks(start, "e");  // so is a first letter of another drive
    EXPECT_EQ(start->text().toStdString(), "C:\\DOCS");
    // Drops any selection and puts the cursor at the end, so the next keys append to the path
    // instead of replacing it.
    start->setCursorPosition(start->text().size());
    QTest::keyClicks(start, "\\old");  // the same drive: kept, in capitals
    EXPECT_EQ(start->text().toStdString(), "C:\\DOCS\\OLD");
    // A click toggles the box, so the true expected below also relies on it starting unchecked.
    QTest::mouseClick(dialog.Control<QCheckBox>(res::IDC_SEARCH_SUBDIRS), Qt::LeftButton);
    QTest::mouseClick(Button(dialog, res::IDC_OK), Qt::LeftButton);
  });
  EXPECT_TRUE(dialogs.Search(d));
  // The callback never touches the pattern, so this is the default coming back.
  EXPECT_EQ(d.pattern.Text(), "*.*");
  EXPECT_EQ(d.startText, "C:\\DOCS\\OLD");
  EXPECT_TRUE(d.includeSubdirs);
}

TEST(FileOpsDialogsTest, NameListShowsItsNamesAndAnswersTheChosenLine) {
  // Declared outside the loop because each dialog object holds only a pointer to it.
  DirTree names(3);
  names[0].name = "C:\\A\\ONE.TXT";
  names[1].name = "C:\\B\\TWO.TXT";
  names[2].name = "C:\\THREE.TXT";
  struct Answer {
    const char* caption;  // empty: the resource's
    bool hideCancel;
    int select;  // -1: no line selected
    bool ok;
    // Index into names; -1 after Cancel, or after OK with no line selected.
    int chosen;
  };
  const Answer answers[] = {
      {"", false, 1, true, 1},
      {"", false, 1, false, -1},
      {"", false, -1, true, -1},
      {"List of files not copied", true, 2, true, 2},
  };
  QtFileOpsDialogs dialogs;
  for (const Answer& a : answers) {
    SCOPED_TRACE(std::string(a.caption) + " line " + std::to_string(a.select));
    // A new object per case, so no chosen line carries over from the case before.
    CNameListDlg d;
    d.names = &names;
    d.caption = a.caption;
    d.hideCancel = a.hideCancel;
    WhenShown([&](ResourceDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle().toStdString(), *a.caption ? a.caption : "Search Result");
      EXPECT_EQ(Button(dialog, res::IDC_CANCEL)->isVisible(), !a.hideCancel);
      auto* list = dialog.Control<QListWidget>(res::IDC_NAME_LIST);
      // ASSERT rather than EXPECT, since item(i) gives null past the end and the loop below
      // dereferences it.
      ASSERT_EQ(list->count(), 3);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(list->item(i)->text().toStdString(), names[i].name);
      if (a.select >= 0) list->setCurrentRow(a.select);
      // The case that hides Cancel answers with OK, so a hidden button is never clicked.
      QTest::mouseClick(Button(dialog, a.ok ? res::IDC_OK : res::IDC_CANCEL), Qt::LeftButton);
    });
    dialogs.NameList(d);
    EXPECT_EQ(d.chosen, a.chosen);
  }
}

}  // namespace
}  // namespace vd::ui
