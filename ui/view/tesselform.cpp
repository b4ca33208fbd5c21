/*
 * Builds the two-pane form as child widgets and keeps them equal to the TesselForm held by the
 * view. The constructor makes the children, then works out the pixel scale and the list font,
 * because Layout() and ToPixels() depend on the scale. User actions go to the view first, and
 * Sync() then copies the resulting state back to the widgets, so the view stays the one source of
 * truth. Sync() calls Layout() again when the sides are exchanged or the connection state changes.
 * PaneList::syncing marks the time of that copying, so focus events it causes are not taken for
 * the user's.
 */
#include "ui/view/tesselform.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

#include "platform/codepage.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "ui/resources/qtresources.h"
#include "ui/view/panelist.h"
#include "view/listdraw.h"
#include "view/tesselview.h"

namespace vd::ui {

namespace {

constexpr int kCharsPerLine = 37;
constexpr int kListWidthDu = 159;

// The view's strings are in the ANSI code page, so they go through UTF-8 before they become a
// QString.
QString Show(const std::string& ansi) { return QString::fromStdString(AnsiToUtf8(ansi)); }

// Gives the rectangle of a form control, or an all-zero one when the form or the control is not in
// the resources. The fallback is static because the function returns a reference.
const res::DialogRect& RectOf(unsigned id) {
  static const res::DialogRect none{};
  const res::DialogResource* form = res::FindDialog(res::IDD_VIEW_FORM);
  const res::DialogControl* control = form ? res::FindControl(*form, id) : nullptr;
  return control ? control->rect : none;
}

}  // namespace

QPixmap TesselFormWidget::Icon(unsigned id) { return ResIcon(id).pixmap(32, 32); }

TesselFormWidget::TesselFormWidget(CTesselView& view, QWidget* parent)
    : QWidget(parent), view_(view), drag_(std::make_unique<PaneDrag>(view, *this)) {
  // The drag object exists before the lists do. The lambda reads the list pointers only when it
  // runs, so it must not be called before they are set below.
  drag_->changed = [this] {
    for (PaneList* l : {pcFiles_, pcTree_, hpFiles_, hpTree_}) l->viewport()->update();
  };
  setObjectName(QStringLiteral("ctl%1").arg(res::IDD_VIEW_FORM));
  for (QFrame*& frame : frames_) {
    frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setAutoFillBackground(true);
    QPalette grey = frame->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    frame->setPalette(grey);
  }
  const auto list = [this](Side side, PaneList::Kind kind, unsigned id) {
    auto* w = new PaneList(view_, *drag_, side, kind, this);
    w->setObjectName(QStringLiteral("ctl%1").arg(id));
    connect(w, &PaneList::changed, this, &TesselFormWidget::Sync);
    return w;
  };
  pcFiles_ = list(Side::Pc, PaneList::Kind::Files, res::IDC_PC_FILES);
  pcTree_ = list(Side::Pc, PaneList::Kind::Tree, res::IDC_PC_TREE);
  hpFiles_ = list(Side::Palmtop, PaneList::Kind::Files, res::IDC_HP_FILES);
  hpTree_ = list(Side::Palmtop, PaneList::Kind::Tree, res::IDC_HP_TREE);
  const auto combo = [this](Side side, unsigned id) {
    auto* w = new QComboBox(this);
    w->setObjectName(QStringLiteral("ctl%1").arg(id));
    w->installEventFilter(this);
    // QComboBox sends activated() only for a choice by the user, so the setCurrentIndex() in
    // SyncCombo() does not come back here as a drive change.
    connect(w, QOverload<int>::of(&QComboBox::activated), this, [this, side](int index) {
      view_.OnDriveSelChange(side, index);
      Sync();
    });
    return w;
  };
  pcDrives_ = combo(Side::Pc, res::IDC_PC_DRIVES);
  hpDrives_ = combo(Side::Palmtop, res::IDC_HP_DRIVES);
  const auto label = [this](unsigned id) {
    auto* w = new QLabel(this);
    w->setObjectName(QStringLiteral("ctl%1").arg(id));
    // Without this QLabel would guess the format, and a text that looks like markup would be shown
    // as rich text.
    w->setTextFormat(Qt::PlainText);
    return w;
  };
  pcPath_ = label(res::IDC_PC_PATH);
  hpPath_ = label(res::IDC_HP_PATH);
  pcSummary_ = label(res::IDC_PC_SUMMARY);
  hpSummary_ = label(res::IDC_HP_SUMMARY);
  pcIcon_ = label(res::IDC_PC_ICON);
  hpIconOff_ = label(res::IDC_HP_ICON_OFF);
  hpIconOn_ = label(res::IDC_HP_ICON_ON);
  pcIcon_->setPixmap(Icon(res::IDI_PC));
  hpIconOff_->setPixmap(Icon(res::IDI_HP_DISCONNECTED));
  hpIconOn_->setPixmap(Icon(res::IDI_HP_CONNECTED));
  for (QLabel* l : {pcPath_, hpPath_, pcSummary_, hpSummary_}) l->setAutoFillBackground(false);

  // The scale: a list line of 159 dialog units holds 37 average characters besides its
  // borders and scroll bar, and a dialog unit is at least a quarter of the average
  // letter of the labels' font (the average of A..Z and a..z, as dialog units are
  // measured), so the labels hold what they were made for.
  const QFontMetrics fm(font());
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const double cx = std::max(1.0, fm.horizontalAdvance(letters) / 52.0);
  const int cy = std::max(1, fm.height());
  const int border = pcFiles_->frameWidth();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int listChar = std::max(1, fm.averageCharWidth());
  // The larger of two needs wins. With a list character of 7 pixels, a border of 1 and a scroll
  // bar of 16, the line needs 37 * 7 + 2 + 16 = 277 pixels, or 1.74 per unit; labels with an
  // average letter of 6.5 need 1.63, so 1.74 is used.
  sx_ = std::max(static_cast<double>(kCharsPerLine * listChar + 2 * border + scrollBar) / kListWidthDu, cx / 4.0);
  // A vertical dialog unit is an eighth of the font height and a horizontal one a quarter of the
  // average width, so their ratio is cy / (2 * cx). Scaling by it keeps the form's proportions
  // when the list line decided sx_.
  sy_ = sx_ * cy / (2.0 * cx);
  const QRect listRect = ToPixels(3, 27, kListWidthDu, 173);
  // The font is requested for the list's width in pixels, so the scale must be final by now.
  listFont_ = CreateFontIndirect(ListFontRequest(listRect.width(), border, scrollBar));
  for (PaneList* l : {pcFiles_, pcTree_, hpFiles_, hpTree_}) l->SetListFont(listFont_);
  const res::DialogResource* form = res::FindDialog(res::IDD_VIEW_FORM);
  setFixedSize(ToPixels(0, 0, form ? form->rect.width : 340, form ? form->rect.height : 223).size());
  // Comes last, since it places every child with the scale and also writes the path label widths
  // into the view's form.
  Layout();
}

// The four lists share one font, which the form created and therefore frees.
TesselFormWidget::~TesselFormWidget() { DeleteFont(listFont_); }

// Rounds the two edges and subtracts, instead of rounding the size, so that rectangles which touch
// in dialog units also touch in pixels. At 1.5 pixels per unit, x = 3 and width = 5 give the edges
// 5 and 12, a width of 7, where rounding 7.5 alone would give 8.
QRect TesselFormWidget::ToPixels(int x, int y, int width, int height) const {
  const int left = static_cast<int>(std::lround(x * sx_));
  const int top = static_cast<int>(std::lround(y * sy_));
  return QRect(left, top, static_cast<int>(std::lround((x + width) * sx_)) - left,
               static_cast<int>(std::lround((y + height) * sy_)) - top);
}

QSize TesselFormWidget::FrameSize() const {
  const QRect r = ToPixels(0, 0, 330, 272);
  return QSize(r.width() - 2, r.height());
}

// Places the children for the current side order and connection state. The order of the steps
// matters: the palmtop's path label and list must have their normal places before the label is
// enlarged over the list's area at the end.
void TesselFormWidget::Layout() {
  const bool pcLeft = view_.Form().pcOnLeft;
  const bool connected = view_.Form().hpConnectedIcon;
  const auto place = [this](QWidget* w, unsigned id) {
    const res::DialogRect& r = RectOf(id);
    w->setGeometry(ToPixels(r.x, r.y, r.width, r.height));
  };
  // Only the position of a symbol is scaled; its size stays 32 by 32 pixels, the size of the
  // pixmap.
  const auto icon = [this](QWidget* w, unsigned id) {
    const res::DialogRect& r = RectOf(id);
    w->setGeometry(QRect(ToPixels(r.x, r.y, 0, 0).topLeft(), QSize(32, 32)));
  };
  // The places of the PC side's controls and of the palmtop side's, exchanged when
  // the PC side is on the right.
  const unsigned pcFiles = pcLeft ? res::IDC_PC_FILES : res::IDC_HP_FILES;
  const unsigned hpFiles = pcLeft ? res::IDC_HP_FILES : res::IDC_PC_FILES;
  // The file list and the tree of a side take the same rectangle, because Sync() shows or hides
  // each of them by the view's flags.
  place(pcFiles_, pcFiles);
  place(pcTree_, pcFiles);
  place(hpFiles_, hpFiles);
  place(hpTree_, hpFiles);
  place(pcDrives_, pcLeft ? res::IDC_PC_DRIVES : res::IDC_HP_DRIVES);
  place(hpDrives_, pcLeft ? res::IDC_HP_DRIVES : res::IDC_PC_DRIVES);
  // A drop-down shows its closed height only.
  for (QComboBox* c : {pcDrives_, hpDrives_}) c->resize(c->width() + 8, c->sizeHint().height());
  place(pcPath_, pcLeft ? res::IDC_PC_PATH : res::IDC_HP_PATH);
  place(hpPath_, pcLeft ? res::IDC_HP_PATH : res::IDC_PC_PATH);
  place(pcSummary_, pcLeft ? res::IDC_PC_SUMMARY : res::IDC_HP_SUMMARY);
  place(hpSummary_, pcLeft ? res::IDC_HP_SUMMARY : res::IDC_PC_SUMMARY);
  icon(pcIcon_, pcLeft ? res::IDC_PC_ICON : res::IDC_HP_ICON_OFF);
  icon(hpIconOff_, pcLeft ? res::IDC_HP_ICON_OFF : res::IDC_PC_ICON);
  // Both palmtop symbols lie in the same place, and Sync() shows exactly one of them.
  icon(hpIconOn_, pcLeft ? res::IDC_HP_ICON_OFF : res::IDC_PC_ICON);
  const res::DialogResource* form = res::FindDialog(res::IDD_VIEW_FORM);
  int frame = 0;
  if (form)
    for (const res::DialogControl& c : form->controls)
      if (c.kind == res::ControlKind::Frame && frame < 4)
        frames_[frame++]->setGeometry(ToPixels(c.rect.x, c.rect.y, c.rect.width, c.rect.height));
  // The frames are only backgrounds, so they go beneath their siblings and cannot cover the
  // labels.
  for (QFrame* f : frames_) f->lower();
  // Without a connection the palmtop's path label holds the no-connection text, which
  // needs the room of the hidden lists.
  hpPath_->setWordWrap(!connected);
  hpPath_->setAlignment(connected ? Qt::AlignVCenter | Qt::AlignLeft : Qt::AlignTop | Qt::AlignLeft);
  if (!connected) {
    // The label's grey box grows with it, so the text stays inside the box.
    const QRect box = hpPath_->geometry();
    // Reaches from the label's top left corner to the bottom right corner of the palmtop list.
    const QRect grown(box.topLeft(), hpFiles_->geometry().bottomRight());
    for (QFrame* f : frames_)
      if (f->geometry().contains(box.center())) f->setGeometry(f->geometry().united(grown.adjusted(-2, -2, 2, 2)));
    hpPath_->setGeometry(grown);
  }
  // Tab order: the left side's list first with its tree directly after it, then the
  // drive lists.
  PaneList* order[] = {pcLeft ? pcFiles_ : hpFiles_, pcLeft ? pcTree_ : hpTree_, pcLeft ? hpFiles_ : pcFiles_,
                       pcLeft ? hpTree_ : pcTree_};
  // Each call puts its second widget directly after its first, so the chain has to be built from
  // front to back. With the PC on the left it runs PC list, PC tree, palmtop list, palmtop tree,
  // PC drives, palmtop drives.
  setTabOrder(order[0], order[1]);
  setTabOrder(order[1], order[2]);
  setTabOrder(order[2], order[3]);
  setTabOrder(order[3], pcLeft ? pcDrives_ : hpDrives_);
  setTabOrder(pcLeft ? pcDrives_ : hpDrives_, pcLeft ? hpDrives_ : pcDrives_);
  // Sync() compares these two with the view's form to decide whether the layout is still right.
  laidOutPcOnLeft_ = pcLeft;
  laidOutConnected_ = connected;
  // The path labels shorten their paths to this width.
  view_.Form().pc.pathLabelWidth = pcPath_->width();
  // An enlarged label is as wide as the list area and says nothing about the room for a path, so
  // without a connection a width of 99 dialog units is stored instead.
  view_.Form().hp.pathLabelWidth = connected ? hpPath_->width() : ToPixels(0, 0, 99, 8).width();
}

// Refills the drop-down only when its texts differ from the view's, in number, wording or order,
// and sets the selection in either case. Signals are blocked meanwhile, so the update is not
// reported as a change.
void TesselFormWidget::SyncCombo(QComboBox* combo, const DriveComboBox& drives) {
  const QSignalBlocker block(combo);
  QStringList items;
  for (const std::string& item : drives.items) items << QString::fromStdString(item);
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
  if (shown != items) {
    combo->clear();
    combo->addItems(items);
  }
  combo->setCurrentIndex(drives.selected);
}

QWidget* TesselFormWidget::FocusWidget(FormFocus focus) const {
  switch (focus) {
    case FormFocus::PcFiles:
      return pcFiles_;
    case FormFocus::PcTree:
      return pcTree_;
    case FormFocus::PcDrives:
      return pcDrives_;
    case FormFocus::HpFiles:
      return hpFiles_;
    case FormFocus::HpTree:
      return hpTree_;
    case FormFocus::HpDrives:
      return hpDrives_;
    case FormFocus::None:
      break;
  }
  return nullptr;
}

// Copies the view's state to the widgets. It is cheap enough in its design to be called after each
// action: the layout, the drive items and the focus are touched only when they differ from what is
// shown.
void TesselFormWidget::Sync() {
  const TesselForm& form = view_.Form();
  if (form.pcOnLeft != laidOutPcOnLeft_ || form.hpConnectedIcon != laidOutConnected_) Layout();
  // Hiding the focused list makes Qt pass the focus on, and setFocus() below moves it too. The
  // flag keeps eventFilter() from reporting either to the view as the user's doing.
  PaneList::syncing = true;
  pcFiles_->setVisible(form.pc.filesShown);
  pcTree_->setVisible(form.pc.treeShown);
  hpFiles_->setVisible(form.hp.filesShown);
  hpTree_->setVisible(form.hp.treeShown);
  hpDrives_->setVisible(form.hp.drivesShown);
  hpIconOn_->setVisible(form.hpConnectedIcon);
  hpIconOff_->setVisible(!form.hpConnectedIcon);
  SyncCombo(pcDrives_, form.pc.drives);
  SyncCombo(hpDrives_, form.hp.drives);
  pcPath_->setText(Show(form.pc.path));
  hpPath_->setText(Show(form.hp.path));
  pcSummary_->setText(Show(form.pc.summary));
  hpSummary_->setText(Show(form.hp.summary));
  for (PaneList* l : {pcFiles_, pcTree_, hpFiles_, hpTree_}) l->Sync();
  // The focus moves only when the view asks for another place than last time, so an ordinary
  // update does not pull it away from where the user put it.
  if (form.focus != shownFocus_) {
    shownFocus_ = form.focus;
    if (QWidget* w = FocusWidget(form.focus); w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
  }
  PaneList::syncing = false;
}

PaneList* TesselFormWidget::VisibleList(Side side) const {
  return view_.InTreeMode(side) ? TreeList(side) : FileList(side);
}

// Tests the whole list including its border and scroll bar, while LineAt() tests the viewport
// only. A point over the scroll bar is therefore in the list but has line -1.
bool TesselFormWidget::InList(Side side, POINT screen) const {
  const PaneList* list = VisibleList(side);
  return list->isVisible() && list->rect().contains(list->mapFromGlobal(QPoint(screen.x, screen.y)));
}

int TesselFormWidget::LineAt(Side side, POINT screen) const {
  const PaneList* list = VisibleList(side);
  if (!list->isVisible()) return -1;
  const QPoint p = list->viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
  return list->viewport()->rect().contains(p) ? list->LineAt(p) : -1;
}

bool TesselFormWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && !PaneList::syncing && (watched == pcDrives_ || watched == hpDrives_)) {
    view_.OnDriveListFocus(watched == pcDrives_ ? Side::Pc : Side::Palmtop);
    // Taking over the view's new focus first makes Sync() see no difference, so it does not set
    // the focus again from within this focus event.
    shownFocus_ = view_.Form().focus;
    Sync();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vd::ui
