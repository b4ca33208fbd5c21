/*
 * Turns dialog resource tables into live Qt dialogs. The constructor walks the controls in order,
 * has MakeControl create each widget, and either places it by its rectangle or arranges it in
 * rows. In rows the order of the table carries meaning: it decides which label leads which control
 * and which radio buttons share a group. The object name "ctl" plus the id is what Control later
 * searches for.
 */
#include "ui/resources/qtdialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "resources/ids.h"
#include "ui/resources/qtresources.h"

namespace vd::ui {
namespace {

using K = res::ControlKind;

// Letters typed into a capitals edit become capitals.
void MakeUpperCase(QLineEdit* edit) {
  // textEdited fires for typing but not for setText, so the handler does not call itself. setText
  // moves the cursor to the end: a "b" typed between "A" and "C" leaves it at 2, and without the
  // restore it would jump to 3.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    const QString upper = text.toUpper();
    if (upper == text) return;
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
  });
}

// The dialog owns the widget as its parent. Each kind must set `w`, which is used unchecked after
// the switch.
QWidget* MakeControl(const res::DialogControl& c, QDialog& dialog) {
  const QString text = Text(c.text);
  QWidget* w = nullptr;
  switch (c.kind) {
    case K::Static: {
      auto* label = new QLabel(text, &dialog);
      label->setTextFormat(Qt::PlainText);
      if (c.style & res::CTL_CENTER) label->setAlignment(Qt::AlignCenter);
      w = label;
      break;
    }
    case K::Edit: {
      auto* edit = new QLineEdit(&dialog);
      if (c.limit > 0) edit->setMaxLength(c.limit);
      if (c.style & res::CTL_PASSWORD) edit->setEchoMode(QLineEdit::Password);
      if (c.style & res::CTL_UPPERCASE) MakeUpperCase(edit);
      w = edit;
      break;
    }
    case K::PushButton:
    case K::DefPushButton:
    case K::OwnerButton: {
      auto* button = new QPushButton(text, &dialog);
      // Qt makes dialog buttons auto-default, so Enter could press whichever has the focus; only
      // the DefPushButton should answer it.
      button->setAutoDefault(false);
      button->setDefault(c.kind == K::DefPushButton);
      w = button;
      break;
    }
    case K::CheckBox:
      w = new QCheckBox(text, &dialog);
      break;
    case K::RadioButton:
      w = new QRadioButton(text, &dialog);
      break;
    case K::GroupBox:
      w = new QGroupBox(text, &dialog);
      break;
    case K::ListBox: {
      auto* list = new QListWidget(&dialog);
      list->setSelectionMode((c.style & res::CTL_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                              : QAbstractItemView::SingleSelection);
      list->setSortingEnabled(c.style & res::CTL_SORTED);
      w = list;
      break;
    }
    case K::DropDownList: {
      auto* combo = new QComboBox(&dialog);
      // "A\nB" gives two entries. Splitting an empty text would give one blank entry, hence the
      // test.
      if (!text.isEmpty()) combo->addItems(text.split(QLatin1Char('\n')));
      w = combo;
      break;
    }
    case K::Icon:
    case K::Custom:
      w = new QLabel(&dialog);
      break;
    case K::Frame: {
      auto* frame = new QFrame(&dialog);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      w = frame;
      break;
    }
    case K::ScrollBar:
      w = new QScrollBar(Qt::Vertical, &dialog);
      break;
  }
  if (c.id != res::IDC_STATIC) w->setObjectName(QStringLiteral("ctl%1").arg(c.id));
  if (c.style & res::CTL_DISABLED) w->setEnabled(false);
  return w;
}

// An OwnerButton is left out, so it takes a form row like other controls and gets no OK or Cancel
// connection.
bool IsButton(const res::DialogControl& c) { return c.kind == K::PushButton || c.kind == K::DefPushButton; }

}  // namespace

ResourceDialog::ResourceDialog(const res::DialogResource& resource, QWidget* parent)
    : QDialog(parent), resource_(resource) {
  setWindowTitle(Text(resource.caption));
  setObjectName(QStringLiteral("dialog%1").arg(resource.id));

  bool placed = false;
  // One control with a positive width or x switches the whole dialog to fixed rectangles.
  for (const res::DialogControl& c : resource.controls) placed = placed || c.rect.width > 0 || c.rect.x > 0;

  // Laid out by rows unless the controls carry their own rectangles.
  QGridLayout* form = nullptr;
  QHBoxLayout* buttons = nullptr;
  if (!placed) {
    auto* top = new QVBoxLayout(this);
    form = new QGridLayout;
    buttons = new QHBoxLayout;
    top->addLayout(form);
    top->addStretch(1);
    top->addLayout(buttons);
    buttons->addStretch(1);
  }
  QGroupBox* group = nullptr;
  QVBoxLayout* groupLayout = nullptr;
  QButtonGroup* radios = nullptr;
  QLabel* pendingLabel = nullptr;
  int row = 0;
  QList<QWidget*> hidden;

  for (const res::DialogControl& c : resource.controls) {
    QWidget* w = MakeControl(c, *this);
    if (c.style & res::CTL_HIDDEN) hidden.append(w);
    if (placed) {
      // Placed controls skip everything below, including the connections of OK and Cancel.
      w->setGeometry(ToPixels(c.rect));
      continue;
    }
    if (IsButton(c)) {
      auto* button = static_cast<QPushButton*>(w);
      if (c.kind == K::DefPushButton) {
        // Index 0 is the stretch, so the default button comes first whatever the table order:
        // Cancel followed by OK shows as OK, Cancel.
        buttons->insertWidget(1, button);
      } else {
        buttons->addWidget(button);
      }
      if (c.id == res::IDC_OK) connect(button, &QPushButton::clicked, this, &QDialog::accept);
      if (c.id == res::IDC_CANCEL) connect(button, &QPushButton::clicked, this, &QDialog::reject);
      continue;
    }
    if (c.kind == K::GroupBox) {
      group = static_cast<QGroupBox*>(w);
      groupLayout = new QVBoxLayout(group);
      radios = new QButtonGroup(group);
      form->addWidget(group, row++, 0, 1, 2);
      pendingLabel = nullptr;
      continue;
    }
    if (c.kind == K::RadioButton && groupLayout) {
      groupLayout->addWidget(w);
      radios->addButton(static_cast<QRadioButton*>(w));
      continue;
    }
    // The first control that is neither a button nor a radio button ends the group. After group
    // box, radio, radio, edit, the radios sit in the box and the edit gets its own form row.
    group = nullptr;
    groupLayout = nullptr;
    radios = nullptr;
    // A label leads the next control: an unnamed static with a text, or a named one
    // with a mnemonic ("&Password:" of Restore HP, which is hidden with its edit).
    if (c.kind == K::Static && !c.text.empty() &&
        (c.id == res::IDC_STATIC || c.text.find('&') != std::string_view::npos)) {
      pendingLabel = static_cast<QLabel*>(w);  // leads the next control
      // The row is not advanced, so the next control lands beside the label in column 1 and
      // becomes its buddy.
      form->addWidget(w, row, 0);
      continue;
    }
    if (pendingLabel) {
      pendingLabel->setBuddy(w);
      form->addWidget(w, row++, 1);
      pendingLabel = nullptr;
    } else {
      form->addWidget(w, row++, 0, 1, 2);
    }
  }

  if (placed && resource.rect.width > 0) resize(ToPixels(resource.rect).size());
  for (QWidget* w : hidden) w->hide();
}

// Ends with the resource id instead of QDialog::Rejected, so callers compare the result of exec
// with the IDC values. Escape arrives here too.
void ResourceDialog::reject() { done(static_cast<int>(res::IDC_CANCEL)); }

QWidget* ResourceDialog::Control(unsigned id) const { return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id)); }

// Dialog units are quarters of the average character width and eighths of the character height.
// With a 6 by 16 font, x 8 becomes 12 and y 10 becomes 20. Multiplying first matters in whole
// numbers: 3 * 6 / 4 is 4, while 3 / 4 * 6 is 0.
QRect ResourceDialog::ToPixels(const res::DialogRect& r) const {
  const QFontMetrics fm(font());
  const int cx = fm.averageCharWidth();
  const int cy = fm.height();
  return QRect(r.x * cx / 4, r.y * cy / 8, r.width * cx / 4, r.height * cy / 8);
}

void ShowCentredOver(QWidget& dialog, const QWidget* parent) {
  // A child widget may be passed; its top-level window is what counts. Without a parent the dialog
  // is centred on the free area of its screen.
  const QWidget* over = parent ? parent->window() : nullptr;
  const QRect area = over ? over->frameGeometry() : dialog.screen()->availableGeometry();
  QRect frame = dialog.frameGeometry();
  frame.moveCenter(area.center());
  dialog.move(frame.topLeft());
  dialog.show();
  dialog.raise();
}

}  // namespace vd::ui
