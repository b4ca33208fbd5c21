/*
 * Builds and paints two dialogs that show the program icon, a banner, a logo and the version text.
 * The InfoBox constructor loads the pictures and lays out the shared controls, but leaves a bare
 * gap between two lines; the derived classes paint the logo there, at the place LogoArea reads
 * from the lines' geometry. Both derived constructors therefore activate the layout before they
 * use sizes or positions. The About box asks an InfoScroll object where the pictures stand at each
 * paint, while the splash draws the logo at rest and ties its life to a platform window handle.
 */
#include "ui/app/infodlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/infobox.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "ui/resources/qtresources.h"

namespace vd::ui {
namespace {

// InfoBox finds its widgets by this name when it applies the resource's states, so a control must
// be named through here to take part: id 1002 gives "ctl1002".
QString ControlName(unsigned id) { return QStringLiteral("ctl%1").arg(id); }

QFrame* EtchedLine(unsigned id, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName(ControlName(id));
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  line->setFixedHeight(2);
  QSizePolicy policy = line->sizePolicy();
  policy.setRetainSizeWhenHidden(true);  // a hidden line still bounds the logo's area
  line->setSizePolicy(policy);
  return line;
}

// QRect's right() and bottom() are the last pixels inside, RECT's are one past them: left 12 and
// width 100 give right() 111 and a RECT right of 112.
RECT RectOf(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// Space kept above and below the logo between the lines.
constexpr int kLogoMargin = 10;

}  // namespace

CIconButton::CIconButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(ControlName(res::IDC_ICON_BUTTON));
  setCursor(ResCursor(res::IDCUR_ICON_BUTTON));
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::NoFocus);  // a mouse toy; the keyboard stays on OK
}

// Twice the icon plus a 2-pixel inset on both sides: 2 * 32 + 4 = 68, which leaves paintEvent an
// inner square of exactly 64 for the doubled icon.
QSize CIconButton::sizeHint() const { return {2 * kIconSize + 4, 2 * kIconSize + 4}; }

void CIconButton::paintEvent(QPaintEvent*) {
  // The icon at its own size, then stretched onto the button inset by 2 pixels: each of
  // its pixels shows as a 2 x 2 block on the button's own background.
  QPixmap small(kIconSize, kIconSize);
  small.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the pixmap is drawn from below.
    QPainter p(&small);
    ResIcon(res::IDI_PROGRAM).paint(&p, 0, 0, kIconSize, kIconSize);
  }
  QPainter painter(this);
  const QRect inner = rect().adjusted(2, 2, -2, -2);
  // Smoothing would blur the edges between the doubled pixels.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawPixmap(inner, small);  // (no focus mark: a click moves the focus to OK)
}

BitmapButton::BitmapButton(QPixmap bitmap, QWidget* parent) : QAbstractButton(parent), bitmap_(std::move(bitmap)) {
  // A picture that failed to load has size 0 x 0; the button then keeps one pixel, and the owner
  // reports the failure through loaded_.
  setFixedSize(bitmap_.isNull() ? QSize(1, 1) : bitmap_.size());
  setFocusPolicy(Qt::NoFocus);
}

void BitmapButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, bitmap_);
}

InfoBox::InfoBox(unsigned resource, QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  // May be null; the box is then built without a caption and without the resource's hidden and
  // disabled states.
  const res::DialogResource* dialog = res::FindDialog(resource);
  setObjectName(QStringLiteral("dialog%1").arg(resource));
  if (dialog) setWindowTitle(Text(dialog->caption));
  logo_ = ResPicture(res::IDB_LOGO);
  const QPixmap banner = ResPicture(res::IDB_BANNER);
  loaded_ = !logo_.isNull() && !banner.isNull();

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(12, 12, 12, 12);
  auto* top = new QHBoxLayout;
  icon_ = new CIconButton(this);
  auto* bannerButton = new BitmapButton(banner, this);
  bannerButton->setObjectName(ControlName(res::IDC_BANNER));
  top->addWidget(icon_);
  top->addStretch();
  top->addWidget(bannerButton, 0, Qt::AlignVCenter);
  layout->addLayout(top);
  above_ = EtchedLine(res::IDC_LINE_TOP, this);
  below_ = EtchedLine(res::IDC_LINE_BOTTOM, this);
  layout->addWidget(above_);
  layout->addSpacing(std::max(logo_.height(), 1) + 2 * kLogoMargin - 2 * layout->spacing());
  layout->addWidget(below_);
  version_ = new QLabel(Text(ProgramVersionText()), this);
  version_->setObjectName(ControlName(res::IDC_VERSION));
  version_->setAlignment(Qt::AlignCenter);
  version_->setTextFormat(Qt::PlainText);
  layout->addWidget(version_);
  // The resource's own states: a hidden lower line, a disabled banner.
  if (dialog) {
    // Runs after the shared controls exist, since it looks them up by name. Ids without a widget
    // are skipped, among them the OK button, which CInfoDlg adds only after this constructor has
    // finished.
    for (const res::DialogControl& c : dialog->controls) {
      QWidget* w = findChild<QWidget*>(ControlName(c.id));
      if (!w) continue;
      if (c.style & res::CTL_HIDDEN) w->hide();
      if (c.style & res::CTL_DISABLED) w->setEnabled(false);
    }
  }
  setMinimumWidth(std::max(logo_.width(), 1) + 2 * 40);
}

void InfoBox::AddButtonRow(QWidget* button) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(button);
  row->addStretch();
  // The cast relies on the constructor having installed a QVBoxLayout. The row goes to the end, so
  // call order decides the order of rows.
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

QString InfoBox::VersionText() const { return version_->text(); }

QRect InfoBox::LogoArea() const {
  // The global function works on RECTs with exclusive edges, so the line rectangles are converted
  // on the way in and the result is turned back to inclusive edges below. The answer is meaningful
  // only once the layout has placed both lines.
  const RECT area =
      ::vd::LogoArea(RectOf(above_->geometry()), RectOf(below_->geometry()), logo_.width(), logo_.height());
  return QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1));
}

// Only the vertical position comes from the caller; left edge and width stay those of the home
// area. Callers set the clip, because a scrolled logo reaches beyond that area.
void InfoBox::DrawLogo(QPainter& painter, int y) const {
  const QRect area = LogoArea();
  painter.drawPixmap(QRect(area.left(), y, area.width(), logo_.height()), logo_);
}

// The order matters: the OK row is added first, then the layout is activated and the box sized,
// and only then is LogoArea read, because InfoScroll keeps working with the rectangle it is given
// here.
CInfoDlg::CInfoDlg(QWidget* parent)
    : InfoBox(res::IDD_ABOUT, parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  second_ = ResPicture(res::IDB_SECOND_PICTURE);
  loaded_ = loaded_ && !second_.isNull();
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(ControlName(res::IDC_OK));
  ok->setDefault(true);
  AddButtonRow(ok);
  // Ends exec() with IDC_OK as its result, which Run passes on; closing the box by Escape or its
  // close button gives QDialog's 0 instead.
  connect(ok, &QPushButton::clicked, this, [this] { done(res::IDC_OK); });
  layout()->activate();
  adjustSize();
  const QRect area = LogoArea();
  scroll_ = std::make_unique<InfoScroll>(RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                                         second_.height());
  // Turns the exclusive RECT edges back into QRect's inclusive ones, so that exactly the requested
  // pixels are repainted.
  scroll_->onInvalidate = [this](const RECT& r) {
    update(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
  };
  connect(IconButton(), &QAbstractButton::clicked, this, [this, ok] {
    ok->setFocus();
    scroll_->OnIconClicked();
  });
  ok->setFocus();
}

// Defined here because the header only declares InfoScroll, and unique_ptr needs the complete type
// to delete it.
CInfoDlg::~CInfoDlg() = default;

int CInfoDlg::Run() {
  if (!PicturesLoaded()) return 3;
  return exec();
}

void CInfoDlg::paintEvent(QPaintEvent* event) {
  const QRect area = LogoArea();
  if (!event->region().intersects(area)) return;  // (a paint of the pictures moves a run on)
  QPainter painter(this);
  painter.setClipRect(area);
  // Call this once per paint of the area: it also advances a running scroll, so a second call
  // would skip a step.
  const InfoScroll::Frame frame = scroll_->Paint();
  DrawLogo(painter, frame.logoY);
  if (frame.scrolling) painter.drawPixmap(QRect(area.left(), frame.secondY, area.width(), second_.height()), second_);
}

CSplashDlg::CSplashDlg(QWidget* parent)
    : InfoBox(res::IDD_SPLASH, parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // The closed window deletes itself, so it must be created with new and held by a pointer that
  // notices its deletion.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  layout()->activate();
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Adding the screen's own origin keeps the sum right when it is not at 0: on a 1920-wide
    // screen starting at 0, a 320-wide splash gets x = 800.
    const QRect s = screen->geometry();
    move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
  }
  // WM_CLOSE destroys the handle, WM_DESTROY clears hwnd_ and closes the dialog, and the dialog's
  // deletion then finds no handle left to destroy.
  hwnd_ = CreateWindowHandle([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    switch (message) {
      case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
      case WM_DESTROY:
        if (hwnd_ == hwnd) {  // not from the destructor
          hwnd_ = 0;
          close();
        }
        return 0;
      default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
  });
}

CSplashDlg::~CSplashDlg() {
  // Clearing hwnd_ first makes the WM_DESTROY sent by DestroyWindow fail the comparison in the
  // handler, so close() is not called on a dialog already being destroyed.
  const HWND hwnd = hwnd_;
  hwnd_ = 0;
  if (hwnd != 0 && IsWindow(hwnd)) DestroyWindow(hwnd);
}

void CSplashDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  // The 3-D border: black along the bottom and right edges, a gray rectangle from one
  // pixel inside the top-left corner to two inside the bottom-right, white just inside
  // it along the top and the left.
  painter.setPen(Qt::black);
  painter.drawLine(0, h - 1, w - 1, h - 1);
  painter.drawLine(w - 1, 0, w - 1, h - 1);
  painter.setPen(QColor(128, 128, 128));
  // A one-pixel pen makes drawRect cover one pixel more than the given size: with w = 100 the gray
  // runs from x = 1 to 97, and the black edge is at 99.
  painter.drawRect(1, 1, w - 4, h - 4);
  painter.setPen(Qt::white);
  painter.drawLine(2, 2, w - 4, 2);
  painter.drawLine(2, 2, 2, h - 4);
  painter.setClipRect(LogoArea());
  DrawLogo(painter, LogoArea().top());
}

}  // namespace vd::ui
