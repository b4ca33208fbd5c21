// The tool tips of the toolbars and status bars: our own tip window (`CTipWnd`, not
// QToolTip, so the timing is the program's), and the toolbar and status bar that show
// it (`CTipToolBar`, `CTipStatusBar`) for the main window and the program editor.
//
// A bar gets its tip table (one TipItem per button, separator or pane) once its buttons
// or panes exist; a TipTracker decides when the tip shows and hides. Tips work only while
// the bar's window is the active window and no other widget has grabbed the mouse; any
// key or mouse press, leaving the bar and deactivation hide them. The toolbar also shows
// the button command's prompt in its window's status line while the tip shows.
#pragma once

#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "app/tiptracker.h"

namespace vd::ui {

// A popup with a thin border and a yellow (255, 255, 0) background that draws its text
// centred on one line (no mnemonic processing) in "MS Sans Serif", normal weight, at 80 %
// of the menu bar's height.
class CTipWnd : public QWidget {
  Q_OBJECT
 public:
  explicit CTipWnd(int menuBarHeight);

  // Sets the text and resizes the tip to it.
  void SetTipText(const QString& text);
  QString TipText() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

class TipController;

class CTipToolBar : public QToolBar {
  Q_OBJECT
 public:
  explicit CTipToolBar(QWidget* parent = nullptr);
  ~CTipToolBar() override;

  // The tip table, one item per action of the bar (separators included). `statusLine`
  // shows a string in the window's status line.
  void SetTips(std::vector<TipItem> tips, std::function<void(unsigned id)> statusLine);

  // The tip window and the tracker (null before SetTips).
  CTipWnd* TipWindow() const;
  TipTracker* Tracker() const;
  // Hides the tip and ends the visit (cancel mode).
  void CancelTip();

 private:
  std::unique_ptr<TipController> tips_;
};

class CTipStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit CTipStatusBar(QWidget* parent = nullptr);
  ~CTipStatusBar() override;

  // The tip table, one item per widget of `panes` (the message pane first).
  void SetTips(const QList<QWidget*>& panes, std::vector<TipItem> tips);

  CTipWnd* TipWindow() const;
  TipTracker* Tracker() const;
  void CancelTip();

 private:
  std::unique_ptr<TipController> tips_;
};

}  // namespace vd::ui
