/*
 * Shows a file page by page in a list box whose scroll bar counts pages, not lines. The core holds
 * the current page and produces its lines; keys, scroll actions and the check box go to the core,
 * and Refresh() then shows what it has. The scroll bar is set from the core after each action, so
 * the two cannot drift apart. ToScroll() and FromScroll() convert between page numbers and the int
 * range of the bar.
 */
#include "ui/viewer/viewfiledialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <climits>

#include "app/mainapp.h"
#include "platform/codepage.h"
#include "platform/winmsg.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "ui/platform/qtsurface.h"
#include "ui/platform/windowwidget.h"

namespace vd::ui {

ViewFileDialog::ViewFileDialog(CViewFileDlg& core, QWidget* parent)
    : ResourceDialog(*res::FindDialog(res::IDD_VIEW_FILE), parent), core_(core) {
  list_ = Control<QListWidget>(res::IDC_HEX_LIST);
  scroll_ = Control<QScrollBar>(res::IDC_HEX_SCROLL);
  ascii_ = Control<QCheckBox>(res::IDC_ASCII);

  // The list box and its scroll bar side by side, the scroll bar as tall as the list.
  if (auto* grid = layout() ? layout()->findChild<QGridLayout*>() : nullptr) {
    // Both widgets leave their old cells first, since adding a widget again does not take it out
    // of its former place in the grid.
    grid->removeWidget(list_);
    grid->removeWidget(scroll_);
    grid->addWidget(list_, 0, 0);
    grid->addWidget(scroll_, 0, 1);
    grid->setHorizontalSpacing(0);
    if (ascii_) {
      grid->removeWidget(ascii_);
      grid->addWidget(ascii_, 1, 0, 1, 2);
    }
  }

  // The list box's size: 16 lines of 43 characters of the fixed-pitch font at the
  // dialog's size, plus its frame; the font is then the one the core asks for.
  LOGFONT base;
  base.faceName = "Courier New";
  base.fixedPitch = true;
  const QFontMetrics fm(QtSurface::FontFor(base, nullptr));
  // For characters of 8 by 16 pixels and a frame width of 1, this gives 2, so the list is 43 * 8 +
  // 2 = 346 wide and 16 * 16 + 2 = 258 high. Each line is then (258 - 2) / 16 = 16 pixels.
  const int frame = 2 * list_->frameWidth();
  const int width = kViewListColumns * fm.horizontalAdvance(QLatin1Char('0')) + frame;
  const int height = kViewListLines * fm.height() + frame;
  list_->setFixedSize(width, height);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);  // lines past 4 GiB are longer
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->installEventFilter(this);
  scroll_->setFixedHeight(height);
  // One step of the bar is one page, for the arrows as well as for a click beside the thumb.
  scroll_->setSingleStep(1);
  scroll_->setPageStep(1);

  // Comes before the core's font, caption, last page and lines are read below.
  core_.OnInitDialog(width, height);
  list_->setFont(QtSurface::FontFor(core_.Font(), nullptr));
  lineHeight_ = (height - frame) / kViewListLines;
  setWindowTitle(QString::fromStdString(AnsiToUtf8(core_.Caption())));
  scroll_->setRange(0, ToScroll(core_.LastPage()));

  connect(scroll_, &QScrollBar::actionTriggered, this, &ViewFileDialog::OnScrollAction);
  connect(scroll_, &QScrollBar::sliderReleased, this, [this] {
    core_.OnVScroll(SB_THUMBPOSITION, FromScroll(scroll_->sliderPosition()), list_->isVisible());
    Refresh();
  });
  if (ascii_) {
    // Set before connecting, so the starting state is not reported to the core as a click.
    ascii_->setChecked(core_.Convert());
    connect(ascii_, &QCheckBox::toggled, this, [this](bool checked) {
      core_.OnAscii(checked);
      Refresh();
    });
  }
  if (auto* help = Control<QPushButton>(res::IDC_HELP))
    connect(help, &QPushButton::clicked, this, [] {
      if (g_pMainApp) g_pMainApp->WinHelp(CViewFileDlg::kHelpTopic);
    });
  if (auto* ok = Control<QPushButton>(res::IDC_OK)) ok->setDefault(true);
  Refresh();
  list_->setFocus();
}

// QDialog ends here for accept and reject alike, so the core hears of each closing in one place,
// before the dialog finishes.
void ViewFileDialog::done(int result) {
  if (result == static_cast<int>(res::IDC_OK))
    core_.OnOK();
  else
    core_.OnCancel();
  ResourceDialog::done(result);
}

bool ViewFileDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      const std::uint64_t before = core_.CurrentPage();
      // As with WM_VKEYTOITEM, -2 means that the key was fully handled, so the list box must not
      // act on it too. Other results, and keys with Shift, Ctrl or Alt, take the list's normal
      // way.
      if (core_.OnVKeyToItem(WindowWidget::VirtualKeyOf(key->key(), key->modifiers())) == -2) {
        if (core_.CurrentPage() != before) Refresh();
        return true;
      }
    }
  }
  return ResourceDialog::eventFilter(watched, event);
}

// Qt sends actionTriggered() when the slider position is already the new one but the value is not
// yet set, so setting the position here decides where the bar ends up.
void ViewFileDialog::OnScrollAction(int action) {
  std::optional<UINT> code = ScrollCodeOf(action);
  if (code == SB_THUMBTRACK) {
    if (scroll_->isSliderDown()) return;  // the thumb is dragged: its release shows the page
    code = SB_THUMBPOSITION;              // a thumb put somewhere at once
  }
  core_.OnVScroll(code.value_or(SB_ENDSCROLL), FromScroll(scroll_->sliderPosition()), list_->isVisible());
  // The position follows the page shown, whatever Qt made of the action.
  scroll_->setSliderPosition(ToScroll(core_.ScrollPos()));
  Refresh();
}

// The selected row is kept across pages, unless the new page has too few lines for it.
void ViewFileDialog::Refresh() {
  const int row = list_->currentRow();
  list_->clear();
  for (const std::string& line : core_.Lines()) {
    auto* item = new QListWidgetItem(QString::fromStdString(AnsiToUtf8(line)), list_);
    item->setSizeHint(QSize(0, lineHeight_));
  }
  if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
  const QSignalBlocker block(scroll_);
  scroll_->setValue(ToScroll(core_.ScrollPos()));
}

// The scroll bar holds an int: past INT_MAX pages (files over 256 GiB) its positions
// stand for evenly spread pages.
int ViewFileDialog::ToScroll(std::uint64_t page) const {
  // With a last page of 2^32, page 2^31 becomes position 1073741823, about half of INT_MAX. The
  // product can exceed 64 bits, hence the wider type. A last page of 0 takes the direct way, so
  // there is no division by zero.
  const std::uint64_t last = core_.LastPage();
  if (last <= INT_MAX) return static_cast<int>(page);
  return static_cast<int>(static_cast<unsigned __int128>(page) * INT_MAX / last);
}

// Both directions round down, so a large page need not survive the round trip: position 1073741823
// from the example gives page 2147483646, two less than 2^31. The ends are exact: 0 gives 0 and
// INT_MAX gives the last page.
std::uint64_t ViewFileDialog::FromScroll(int value) const {
  const std::uint64_t last = core_.LastPage();
  if (value <= 0) return 0;
  if (last <= INT_MAX) return static_cast<std::uint64_t>(value);
  return static_cast<std::uint64_t>(static_cast<unsigned __int128>(value) * last / INT_MAX);
}

// Returns only after the dialog is closed, so the core needs to live no longer than this call.
void QtFileViewerHost::RunViewer(CViewFileDlg& core) {
  ViewFileDialog dialog(core, parent_);
  dialog.exec();
}

}  // namespace vd::ui
