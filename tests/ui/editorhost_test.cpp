// The editor control "QUILLET:ED" hosted in Qt by WindowWidget, driven with
// real key, mouse and wheel events on the offscreen platform; and a picture
// of a coloured BASIC program with glyphs, selection and the 3-D frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <string>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/wndproc.h"
#include "platform/eventhost.h"
#include "platform/paint.h"
#include "platform/sysparams.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "resources/keywords.h"
#include "ui/platform/qteventhost.h"
#include "ui/platform/qtsurface.h"
#include "ui/platform/windowwidget.h"

namespace vd::ui {
namespace {

using quillet::RegisteredMessage;

// The host window: button-face paper, and the keyword answers of the
// program editor.
LRESULT PanelProc(HWND h, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    Surface* s = BeginPaint(h, ps);
    s->FillRect(ps.rcPaint, GetSysColor(COLOR_BTNFACE));
    EndPaint(h, ps);
    return 0;
  }
  if (message == RegisteredMessage(quillet::QVEM_SYNTAXCOLOR)) {
    return res::IsKeyword(reinterpret_cast<const char*>(l), static_cast<std::size_t>(w)) ? 1 : 0;
  }
  return DefWindowProc(h, message, w, l);
}

class EditorHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenSurface(&screen);
    top.resize(440, 230);
    panel = CreateWindowHandle(&PanelProc);
    MoveWindow(panel, RECT{0, 0, 440, 230});
    panelWidget = new WindowWidget(panel, &top);
    editor = WindowWidget::CreateForClass(quillet::kEditorClassName, panel, 7, QRect(12, 12, 400, 196), panelWidget);
    ASSERT_NE(editor, nullptr);
    control = editor->Handle();
    SendMessage(control, EM_SETREADONLY, 0, 0);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }, 1000));
  }
  void TearDown() override {
    delete editor;
    delete panelWidget;
    DestroyWindow(panel);
    SetScreenSurface(nullptr);
  }

  std::string Text() {
    const LRESULT n = SendMessage(control, WM_GETTEXTLENGTH, 1, 0);
    std::string buffer(static_cast<std::size_t>(n), '\0');
    buffer.resize(
        static_cast<std::size_t>(SendMessage(control, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()))));
    return buffer;
  }
  std::pair<int, int> Selection() {
    const auto sel = static_cast<std::uintptr_t>(SendMessage(control, EM_GETSEL, 0, 0));
    return {LOWORD(sel), HIWORD(sel)};
  }
  // The client x of column `column` of the fixed-pitch font.
  int ColumnX(int column) {
    const auto* e = quillet::EditorForWindow(control);
    return column * e->State().charWidth;
  }

  QtEventHost host;
  ScopedEventHost installed{host};
  QtScreenSurface screen;
  QWidget top;
  HWND panel = 0;
  HWND control = 0;
  WindowWidget* panelWidget = nullptr;
  WindowWidget* editor = nullptr;
};

TEST_F(EditorHostTest, TypesSelectsScrollsAndPastes) {
  QTest::keyClicks(editor, "10 PRINT");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Text(), "10 PRINT\r\n");
  // Typed text is code page 1252: é and € have a form, Ω has none and is
  // refused with a beep.
  const unsigned refused = WindowWidget::RefusedCharacters();
  for (const char* typed : {"\xC3\xA9", "\xE2\x82\xAC", "\xCE\xA9"}) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(typed));
    QApplication::sendEvent(editor, &key);
  }
  EXPECT_EQ(Text(), "10 PRINT\r\n\xE9\x80");
  EXPECT_EQ(WindowWidget::RefusedCharacters(), refused + 1);

  // Shift+Home selects back to the line start.
  QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (std::pair{9, 10}));  // the second line starts at offset 9
  // A drag from column 3 to column 8 of the first line selects PRINT.
  const auto* state = &quillet::EditorForWindow(control)->State();
  const int y = state->lineHeight / 2;
  QTest::mousePress(editor, Qt::LeftButton, Qt::NoModifier, QPoint(ColumnX(3) + 1, y));
  QTest::mouseMove(editor, QPoint(ColumnX(8) + 1, y));
  QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, QPoint(ColumnX(8) + 1, y));
  EXPECT_EQ(Selection(), (std::pair{3, 7}));

  // Paste replaces the selection with the clipboard's text, line ends as CR LF.
  QGuiApplication::clipboard()->setText("GOTO 10\nREM");
  SendMessage(control, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(), "10 GOTO 10\r\nREM\r\n\xE9\x80");

  // One step of the wheel scrolls three lines (the cursor goes with them).
  std::string many;
  for (int i = 0; i < 40; ++i) many += std::to_string(i) + "\r\n";
  SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(many.c_str()));
  const QPoint at(50, 20);
  QWheelEvent wheel(at, editor->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor, &wheel);
  EXPECT_EQ(state->cursorLine, 3);
  EXPECT_EQ(editor->ScrollBar(1)->value(), 3);
  // Scrolled to the bottom and back by moved pixels and repainted rows, the
  // picture is the one a full repaint gives (the caret goes with the focus).
  for (int i = 0; i < 30; ++i) SendMessage(control, WM_VSCROLL, SB_LINEDOWN, 0);
  for (int i = 0; i < 7; ++i) SendMessage(control, WM_VSCROLL, SB_LINEUP, 0);
  ASSERT_GT(state->firstVisibleLine, 0);
  editor->clearFocus();
  SetFocus(0);
  const QImage scrolled = editor->grab().toImage();
  InvalidateRect(control, nullptr, true);
  vd::UpdateWindow(control);
  EXPECT_EQ(editor->grab().toImage(), scrolled);
}

// Capitals typed with Shift held, as a keyboard sends them (Shift goes down first): every
// letter lands, the first one after Shift too; Shift with a motion key still selects.
TEST_F(EditorHostTest, CapitalsTypedWithShiftHeldAllLand) {
  QTest::keyClicks(editor, "5 ");
  QTest::keyPress(editor, Qt::Key_Shift);
  QTest::keyClicks(editor, "REM", Qt::ShiftModifier);
  QTest::keyRelease(editor, Qt::Key_Shift, Qt::ShiftModifier);
  QTest::keyClicks(editor, " x");
  EXPECT_EQ(Text(), "5 REM x");
  QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (std::pair{0, 6}));  // the whole line, its last offset included
}

TEST_F(EditorHostTest, PictureOfAColouredProgramWithGlyphsSelectionAndFrame) {
  SendMessage(control, RegisteredMessage(quillet::QVEM_SYNTAXCOLOR), 1, RGB(0, 0, 255));
  SendMessage(control, RegisteredMessage(quillet::QVEM_COMMENTCLR), 1, RGB(0, 128, 0));
  SendMessage(control, RegisteredMessage(quillet::QVEM_DISPLAY3DBORDER), 1, 0);
  const char* program =
      "REM Guess the number\r\n"
      "10 RANDOMIZE TIMER\r\n"
      "20 n = INT(RND * 100) + 1\r\n"
      "30 INPUT \"Your guess\"; g\r\n"
      "40 IF g < n THEN PRINT \"Higher\"\t' too small\r\n"
      "50 IF g > n THEN PRINT \"Lower\"\r\n"
      "60 IF g <> n THEN GOTO 30\r\n"
      "70 PRINT \"Right!\": END\r\n";
  SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(program));
  SendMessage(control, EM_SETREADONLY, 0, 0);
  SendMessage(control, EM_SETSEL, 0, MAKELONG(47, 75));  // from line 2 into line 3
  QTest::qWait(50);
  const QImage image = top.grab().toImage();
  const QByteArray build = qgetenv("VARDEL_BUILD_DIR");
  const QString dir = (build.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(build)) + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(dir));
  EXPECT_TRUE(image.save(dir + "/editor_basic.png"));

  const auto& s = quillet::EditorForWindow(control)->State();
  auto has = [&](int row, int fromColumn, int toColumn, QRgb colour) {
    for (int y = 12 + row * s.lineHeight; y < 12 + (row + 1) * s.lineHeight; ++y) {
      for (int x = 12 + ColumnX(fromColumn); x < 12 + ColumnX(toColumn); ++x) {
        if (image.pixel(x, y) == colour) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(has(0, 0, 20, qRgb(0, 128, 0))) << "the comment line";
  EXPECT_TRUE(has(1, 3, 12, qRgb(0, 0, 255))) << "RANDOMIZE";
  EXPECT_FALSE(has(6, 0, 2, qRgb(0, 0, 255))) << "a line number is no keyword";
  // The RETURN glyph after "10 RANDOMIZE TIMER" (column 18): its arrow row.
  EXPECT_EQ(image.pixel(12 + ColumnX(18) + 5, 12 + s.lineHeight + (s.lineHeight - 10) / 2 + 5), qRgb(0, 0, 0));
  // The selection band inverts the white paper.
  EXPECT_TRUE(has(2, 8, 12, qRgb(0, 0, 0)));
  // The frame: shadow at the top left, highlight at the bottom right.
  EXPECT_EQ(image.pixel(11, 11), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(12 + 400, 12 + 196), qRgb(255, 255, 255));

  // A typed character turns RANDOMIZE into RANDOMIZEX, which is no keyword:
  // the partial repaint gives the picture of a full one.
  SendMessage(control, EM_SETSEL, 1, MAKELONG(33, 33));
  vd::UpdateWindow(control);  // nothing else waits to be painted
  QTest::keyClick(editor, Qt::Key_X);
  ASSERT_EQ(Text().substr(22, 20), "10 RANDOMIZEx TIMER\r");  // (CR LF line ends)
  editor->clearFocus();
  SetFocus(0);
  const QImage typed = editor->grab().toImage();
  InvalidateRect(control, nullptr, true);
  vd::UpdateWindow(control);
  EXPECT_EQ(editor->grab().toImage(), typed);
}

}  // namespace
}  // namespace vd::ui
