/*
 * Shows the program's own tips for a toolbar and a status bar. Each bar owns a controller that
 * filters the application's events, turns the pointer position into an item number through a
 * function the bar supplies, and reports it to a TipTracker. The tracker decides when a tip is due
 * and calls back through the TipView methods, which fill, place, show or hide one tip window per
 * bar. Key presses, mouse presses and loss of activation cancel the tip wherever they occur.
 */
#include "ui/app/tips.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "platform/sysparams.h"
#include "ui/platform/qtsurface.h"
#include "ui/resources/qtresources.h"

namespace vd::ui {

CTipWnd::CTipWnd(int menuBarHeight)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("tipWindow");
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The pointer passes through the tip, so a tip lying over the bar does not take the mouse away
  // from it and end itself.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A height asks for the font's cell height, as any font the program makes.
  LOGFONT request;
  request.faceName = "MS Sans Serif";
  // Integer arithmetic: a 20-pixel menu bar gives 16, and a height of 1 would give 0, which the
  // lower bound raises to 1.
  request.height = std::max(1, menuBarHeight * 80 / 100);
  request.weight = 400;
  setFont(QtSurface::FontFor(request, nullptr));
}

// Measures with the font set in the constructor and resizes at once, because PrepareTip reads the
// window's size right afterwards to place it.
void CTipWnd::SetTipText(const QString& text) {
  text_ = text;
  const QFontMetrics metrics(font());
  const TipSizePx size = TipSize({metrics.horizontalAdvance(text), metrics.height()}, metrics.horizontalAdvance('X'));
  resize(size.cx, size.cy);
  update();
}

void CTipWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(255, 255, 0));
  painter.setPen(Qt::black);
  // One pixel less each way, as drawRect with a one-pixel pen draws its right and bottom edges
  // just outside the given size.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

// One bar's tips: watches the pointer over the bar and its children, tells the tracker,
// and does what the tracker asks with the tip window.
class TipController : public QObject, public TipView {
 public:
  using ItemAt = std::function<int(const QPoint& barPos)>;
  using ItemRect = std::function<QRect(int item)>;  // in bar coordinates

  // The tracker receives this object as its view, so the bar must outlive the controller; the bars
  // ensure that by owning it.
  TipController(QWidget& bar, TipBar kind, std::vector<TipItem> items, ItemAt itemAt, ItemRect itemRect)
      : bar_(bar),
        kind_(kind),
        itemAt_(std::move(itemAt)),
        itemRect_(std::move(itemRect)),
        tracker_(kind, std::move(items), *this) {
    Watch(&bar_);
    qApp->installEventFilter(this);
  }
  ~TipController() override { qApp->removeEventFilter(this); }

  // Set for the toolbar only; when it is empty, the tracker's status line requests are dropped.
  std::function<void(unsigned)> statusLine;

  // Creates the tip window on first use, when the menu bar is likely to have its height; the font
  // size is settled then and does not follow later changes. Without a usable menu bar the system's
  // menu height is used.
  CTipWnd& Window() {
    if (!window_) {
      const QMenuBar* menu = bar_.window()->findChild<QMenuBar*>();
      const int height = menu && menu->height() > 0 ? menu->height() : GetSystemMetrics(SM_CYMENU);
      window_ = std::make_unique<CTipWnd>(height);
    }
    return *window_;
  }
  TipTracker& Tracker() { return tracker_; }

  void PrepareTip(int item, unsigned tip) override {
    CTipWnd& tip_window = Window();
    // The text comes first because it determines the size that PlaceTip needs.
    tip_window.SetTipText(ResString(tip));
    // The item rectangle is in bar coordinates; only its corner is mapped to the screen, since the
    // size is the same in both.
    const QRect itemRect(bar_.mapToGlobal(itemRect_(item).topLeft()), itemRect_(item).size());
    const QRect barRect(bar_.mapToGlobal(QPoint(0, 0)), bar_.size());
    const QRect window = bar_.window()->frameGeometry();
    const QScreen* screen = bar_.screen();
    // One past the last pixel, to match RECT: a 1920-wide screen starting at 0 has right() 1919
    // and gives 1920. Without a screen the window's own right edge is the limit.
    const int screenRight = screen ? screen->geometry().right() + 1 : window.right() + 1;
    const auto toRect = [](const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; };
    const POINT at = PlaceTip(kind_, toRect(itemRect), toRect(barRect), {tip_window.width(), tip_window.height()},
                              window.right() + 1, screenRight);
    tip_window.move(at.x, at.y);
  }
  void ShowTip() override { Window().show(); }
  void HideTip() override {
    // Does not go through Window(), which would create a window just to hide it.
    if (window_) window_->hide();
  }
  void SetStatusLine(unsigned id) override {
    if (statusLine) statusLine(id);
  }

 protected:
  // The first switch looks at events of any object in the application, the second only at those of
  // the bar and its descendants. ToolTip is the one event consumed; the rest go on to their
  // widgets.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::ApplicationStateChange:
        tracker_.Cancel();  // (a press on the bar hides the tip before it is handled)
        return false;
      case QEvent::WindowDeactivate:
        // Other windows lose activation too, and that must not end this bar's tip.
        if (watched == bar_.window()) tracker_.Cancel();
        return false;
      default:
        break;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != &bar_ && !bar_.isAncestorOf(widget))) return false;
    switch (event->type()) {
      case QEvent::ToolTip:
        return true;  // our own tips instead of QToolTip
      case QEvent::ChildAdded:
        // A widget added later needs mouse tracking as well; without it, moves arrive only while a
        // button is held down.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) Watch(child);
        return false;
      case QEvent::Enter:
        // Treated like a move, so an item is noticed even if the pointer stops right after
        // entering.
        Moved(static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
        return false;
      case QEvent::MouseMove:
        Moved(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
      case QEvent::Leave:
        // Leaving a child is ignored, since the pointer may just be crossing to the next item.
        if (widget == &bar_) tracker_.OnMouseLeave();
        return false;
      default:
        return false;
    }
  }

 private:
  void Watch(QWidget* widget) {
    widget->setMouseTracking(true);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->setMouseTracking(true);
  }

  void Moved(const QPoint& global) {
    const QPoint pos = bar_.mapFromGlobal(global);
    // Moves can arrive from outside the bar while one of its widgets holds the mouse, so position
    // is tested here and not left to Leave.
    if (!bar_.rect().contains(pos)) {
      tracker_.OnMouseLeave();
      return;
    }
    const QWidget* grabber = QWidget::mouseGrabber();
    // Tips are allowed only in the active window and while no widget outside the bar has grabbed
    // the mouse, as an open popup does.
    const bool allowed =
        bar_.window()->isActiveWindow() && (!grabber || grabber == &bar_ || bar_.isAncestorOf(grabber));
    tracker_.OnMouseMove(itemAt_(pos), allowed);
  }

  QWidget& bar_;
  TipBar kind_;
  ItemAt itemAt_;
  ItemRect itemRect_;
  std::unique_ptr<CTipWnd> window_;
  // Declared last, so it is destroyed first, while the window and the functions its callbacks use
  // still exist.
  TipTracker tracker_;
};

CTipToolBar::CTipToolBar(QWidget* parent) : QToolBar(parent) {}
// Defined here because TipController is a complete type only in this source.
CTipToolBar::~CTipToolBar() = default;

// Item numbers are positions in actions(), looked up anew at each query, so the tips list must
// follow the same order. Calling it again replaces the controller.
void CTipToolBar::SetTips(std::vector<TipItem> tips, std::function<void(unsigned)> statusLine) {
  const auto widgetOf = [this](int item) -> QWidget* {
    const QList<QAction*> list = actions();
    return item >= 0 && item < list.size() ? widgetForAction(list[item]) : nullptr;
  };
  tips_ = std::make_unique<TipController>(
      *this, TipBar::kToolBar, std::move(tips),
      [this, widgetOf](const QPoint& pos) {
        // Hidden buttons are passed over, and a point on no button gives -1.
        for (int i = 0; i < actions().size(); ++i)
          if (const QWidget* w = widgetOf(i); w && w->isVisible() && w->geometry().contains(pos)) return i;
        return -1;
      },
      [widgetOf](int item) {
        const QWidget* w = widgetOf(item);
        return w ? w->geometry() : QRect();
      });
  tips_->statusLine = std::move(statusLine);
}

CTipWnd* CTipToolBar::TipWindow() const { return tips_ ? &tips_->Window() : nullptr; }
TipTracker* CTipToolBar::Tracker() const { return tips_ ? &tips_->Tracker() : nullptr; }
void CTipToolBar::CancelTip() {
  if (tips_) tips_->Tracker().Cancel();
}

CTipStatusBar::CTipStatusBar(QWidget* parent) : QStatusBar(parent) {}
CTipStatusBar::~CTipStatusBar() = default;

void CTipStatusBar::SetTips(const QList<QWidget*>& panes, std::vector<TipItem> tips) {
  // Guarded pointers: a pane deleted later turns null, is no longer hit and yields an empty
  // rectangle.
  QList<QPointer<QWidget>> watched;
  for (QWidget* pane : panes) watched.append(pane);
  const auto rectOf = [this, watched](int item) {
    const QWidget* pane = item >= 0 && item < watched.size() ? watched[item].data() : nullptr;
    // mapTo gives bar coordinates even when the pane sits inside another child, where geometry()
    // would be relative to that child.
    return pane ? QRect(pane->mapTo(this, QPoint(0, 0)), pane->size()) : QRect();
  };
  tips_ = std::make_unique<TipController>(
      *this, TipBar::kStatusBar, std::move(tips),
      [watched, rectOf](const QPoint& pos) {
        for (int i = 0; i < watched.size(); ++i)
          if (watched[i] && watched[i]->isVisible() && rectOf(i).contains(pos)) return i;
        return -1;
      },
      rectOf);
}

// Asking for the window creates it if need be; null means that SetTips has not been called.
CTipWnd* CTipStatusBar::TipWindow() const { return tips_ ? &tips_->Window() : nullptr; }
TipTracker* CTipStatusBar::Tracker() const { return tips_ ? &tips_->Tracker() : nullptr; }
void CTipStatusBar::CancelTip() {
  if (tips_) tips_->Tracker().Cancel();
}

}  // namespace vd::ui
