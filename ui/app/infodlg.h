// The About box (resource 144 "Info", `CInfoDlg`), the start-up splash window (resource
// 147, `CSplashDlg`) and the button that shows the program icon in both (`CIconButton`).
//
// Both windows show, from top to bottom: the program icon (control 1008) beside the
// banner (1002, a bitmap button; disabled in the splash), the etched line 1000, the logo
// centred between that line and line 1001 (hidden in the splash), and the version text
// (1003). The About box adds OK and the picture scroll: clicking the icon scrolls the logo
// out of its frame, the second picture through it and the logo back home, one pixel every
// 55 ms. The splash has no caption and a 3-D border, and owns a platform window handle
// (Handle) through which the application closes it.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPixmap>

#include <memory>

#include "platform/types.h"

class QFrame;
class QLabel;
class QPushButton;

namespace vd {
class InfoScroll;
}

namespace vd::ui {

// The program icon at twice its size on the button's own background (nothing erased),
// with cursor 111 over it.
class CIconButton : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kIconSize = 32;  // the system icon size
  explicit CIconButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A button that is its bitmap, sized to it (the banner, 147).
class BitmapButton : public QAbstractButton {
  Q_OBJECT
 public:
  BitmapButton(QPixmap bitmap, QWidget* parent = nullptr);
  QSize sizeHint() const override { return bitmap_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap bitmap_;
};

// What the About box and the splash share: the controls and the logo's home area.
class InfoBox : public QDialog {
  Q_OBJECT
 public:
  // The logo's home area in the window (centred between lines 1000 and 1001).
  QRect LogoArea() const;
  // False when a picture or the banner could not be loaded.
  bool PicturesLoaded() const { return loaded_; }
  CIconButton* IconButton() const { return icon_; }
  QString VersionText() const;

 protected:
  InfoBox(unsigned resource, QWidget* parent, Qt::WindowFlags flags);
  // Adds a row of `buttons` under the version text.
  void AddButtonRow(QWidget* button);
  void DrawLogo(QPainter& painter, int y) const;

  QPixmap logo_;
  bool loaded_ = false;

 private:
  CIconButton* icon_;
  QFrame* above_;
  QFrame* below_;
  QLabel* version_;
};

class CInfoDlg : public InfoBox {
  Q_OBJECT
 public:
  explicit CInfoDlg(QWidget* parent = nullptr);
  ~CInfoDlg() override;

  // Runs the box modally; 3 at once when a picture or the banner cannot be loaded.
  int Run();

  InfoScroll& Scroll() { return *scroll_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap second_;
  std::unique_ptr<InfoScroll> scroll_;
};

class CSplashDlg : public InfoBox {
  Q_OBJECT
 public:
  explicit CSplashDlg(QWidget* parent = nullptr);
  ~CSplashDlg() override;

  // The splash's platform window: WM_CLOSE or DestroyWindow on it closes the splash,
  // which then deletes itself.
  HWND Handle() const { return hwnd_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HWND hwnd_ = 0;
};

}  // namespace vd::ui
