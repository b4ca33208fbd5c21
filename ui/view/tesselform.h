// The two-pane form (dialog 113) in Qt: both drive lists, path and summary labels on
// their grey backgrounds, the PC and palmtop symbols and the four pane lists, placed by
// the form's rectangles scaled so that 37 characters of the fixed-pitch list font fill
// a list line. The widget shows the view's TesselForm and passes the user's actions on.
#pragma once

#include <QWidget>

#include <memory>

#include "platform/surface.h"
#include "view/panedrag.h"
#include "view/tessel_form.h"

class QComboBox;
class QFrame;
class QLabel;

namespace vd {
class CTesselView;
}

namespace vd::ui {

class PaneList;

// The form also answers where a screen point lies for the drags between its lists.
class TesselFormWidget : public QWidget, public DragGeometry {
  Q_OBJECT
 public:
  explicit TesselFormWidget(CTesselView& view, QWidget* parent = nullptr);
  ~TesselFormWidget() override;

  // Shows the view's state (after every command and notification).
  void Sync();

  // Dialog units of the form to pixels.
  QRect ToPixels(int x, int y, int width, int height) const;
  // The size of the frame for this form: 330 x 272 dialog units, the width less 2.
  QSize FrameSize() const;

  PaneList* FileList(Side side) const { return side == Side::Pc ? pcFiles_ : hpFiles_; }
  PaneList* TreeList(Side side) const { return side == Side::Pc ? pcTree_ : hpTree_; }
  QComboBox* Drives(Side side) const { return side == Side::Pc ? pcDrives_ : hpDrives_; }
  QLabel* PathLabel(Side side) const { return side == Side::Pc ? pcPath_ : hpPath_; }
  QLabel* SummaryLabel(Side side) const { return side == Side::Pc ? pcSummary_ : hpSummary_; }
  QLabel* PalmtopIcon(bool connected) const { return connected ? hpIconOn_ : hpIconOff_; }
  QLabel* PcIcon() const { return pcIcon_; }
  HFONT ListFont() const { return listFont_; }
  // The visible list of a side (its tree in tree mode).
  PaneList* VisibleList(Side side) const;
  // The drag between the panes.
  PaneDrag& Drag() { return *drag_; }

  // DragGeometry.
  bool InList(Side side, POINT screen) const override;
  int LineAt(Side side, POINT screen) const override;

  // The symbols 115 (PC), 116 (palmtop, connected) and 117 (palmtop, not connected).
  static QPixmap Icon(unsigned id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Layout();
  void SyncCombo(QComboBox* combo, const DriveComboBox& drives);
  QWidget* FocusWidget(FormFocus focus) const;

  CTesselView& view_;
  std::unique_ptr<PaneDrag> drag_;
  double sx_ = 1, sy_ = 1;  // pixels per dialog unit
  HFONT listFont_ = 0;
  PaneList *pcFiles_, *pcTree_, *hpFiles_, *hpTree_;
  QComboBox *pcDrives_, *hpDrives_;
  QLabel *pcIcon_, *hpIconOff_, *hpIconOn_;
  QLabel *pcPath_, *hpPath_, *pcSummary_, *hpSummary_;
  QFrame* frames_[4];
  bool laidOutPcOnLeft_ = true;
  bool laidOutConnected_ = false;
  FormFocus shownFocus_ = FormFocus::None;
};

}  // namespace vd::ui
