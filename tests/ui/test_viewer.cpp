// The file viewer's Qt dialog on a real file: real key and mouse events page through it,
// the arrow keys stay within the page, "ASCII" switches the character column, the scroll
// bar follows and pages, Escape closes the dialog and the file. A screenshot is saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <string>

#include "resources/ids.h"
#include "support/emulator_process.h"
#include "ui/viewer/viewfiledialog.h"

namespace vd::ui {
namespace {

// A line of the list box in UTF-8.
std::string Row(const QListWidget& list, int row) {
  return list.item(row) ? list.item(row)->text().toStdString() : std::string();
}

TEST(ViewerDialog, KeysScrollBarAsciiAndEscape) {
  vdtest::TempDir dir;
  std::string data;
  for (int i = 0; i < 3 * 128; ++i) data += static_cast<char>('a' + i % 26);
  data[128] = '\xC9';  // a box corner (no ANSI form) at the start of page 1
  data[129] = '\x82';  // e acute in OEM, a low quotation mark in ANSI
  const std::string path = (dir / "README.TXT").string();
  vdtest::WriteFile(path, std::vector<std::uint8_t>(data.begin(), data.end()));

  CViewFileDlg core(ViewerFile::Open(path), "C:\\TEMP\\README.TXT");
  ViewFileDialog dialog(core);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QListWidget* list = dialog.List();
  QScrollBar* bar = dialog.ScrollBar();
  auto* ascii = dialog.Control<QCheckBox>(res::IDC_ASCII);
  ASSERT_TRUE(list && bar && ascii);

  EXPECT_EQ(dialog.windowTitle(), "README.TXT View");
  EXPECT_TRUE(list->font().fixedPitch());
  EXPECT_TRUE(ascii->isChecked());
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 2);
  // The scroll bar stands right of the list box, from its top to its bottom.
  EXPECT_EQ(bar->geometry().left(), list->geometry().right() + 1);
  EXPECT_EQ(bar->geometry().top(), list->geometry().top());
  EXPECT_EQ(bar->geometry().bottom(), list->geometry().bottom());
  for (unsigned id : {res::IDC_COPY_PICTURE, res::IDC_HEX_VIEW, res::IDC_GRAFIC, res::IDC_NEXT_PICTURE,
                      res::IDC_GRAYSCALE, res::IDC_PICTURE_NUMBER}) {
    ASSERT_NE(dialog.Control(id), nullptr) << id;
    EXPECT_FALSE(dialog.Control(id)->isVisible()) << id;
  }
  // 16 lines fill the list box: the last one is inside it, and a line of 42 characters fits.
  ASSERT_EQ(list->count(), 16);
  EXPECT_EQ(Row(*list, 0), "00000 - 61 62 63 64 65 66 67 68   abcdefgh");
  EXPECT_LE(list->visualItemRect(list->item(15)).bottom(), list->viewport()->height());
  EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(0)->text()), list->viewport()->width());

  QTest::keyClick(list, Qt::Key_PageDown);
  EXPECT_EQ(Row(*list, 0), "00080 - C9 82 61 62 63 64 65 66   ?\u00E9abcdef");
  EXPECT_EQ(bar->value(), 1);
  // The arrow keys move the selection within the page, not the page.
  list->setCurrentRow(0);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(core.CurrentPage(), 1u);

  ascii->click();
  EXPECT_EQ(Row(*list, 0), "00080 - C9 82 61 62 63 64 65 66   \u00C9\u201Aabcdef");
  EXPECT_EQ(core.CurrentPage(), 1u);
  list->setFocus();

  QTest::keyClick(list, Qt::Key_End);
  EXPECT_EQ(Row(*list, 0).substr(0, 5), "00100");
  EXPECT_EQ(bar->value(), 2);
  QTest::keyClick(list, Qt::Key_PageDown);  // on the last page: nothing changes
  EXPECT_EQ(Row(*list, 0).substr(0, 5), "00100");

  const QString shots = QString::fromStdString(vdtest::BuildDir() + "/screenshots");
  QDir().mkpath(shots);
  dialog.grab().save(shots + "/viewer.png");

  // A click on the scroll bar's upper arrow shows the previous page; Home page 0.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  const QRect up = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, up.center());
  EXPECT_EQ(Row(*list, 0).substr(0, 5), "00080");
  EXPECT_EQ(bar->value(), 1);
  QTest::keyClick(list, Qt::Key_Home);
  EXPECT_EQ(Row(*list, 0).substr(0, 5), "00000");
  EXPECT_EQ(bar->value(), 0);

  // Dragging the thumb shows its page when it is let go, not while it moves.
  bar->setSliderDown(true);
  bar->setSliderPosition(2);
  EXPECT_EQ(Row(*list, 0).substr(0, 5), "00000");
  bar->setSliderDown(false);
  EXPECT_EQ(Row(*list, 0).substr(0, 5), "00100");
  EXPECT_EQ(bar->value(), 2);

  EXPECT_TRUE(core.FileOpen());
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(core.FileOpen());
}

}  // namespace
}  // namespace vd::ui
