/*
 * Shows help in a single window kept in a guarded pointer. Help requests enter through Open, which
 * picks a program page or the user's own file and passes it to Show; Show creates the window if
 * needed, turns the target into a URL and hands it to Navigate. The browser's signals keep the
 * Back and Forward buttons, the title and the find status in step with the page, and FindInPage
 * searches that page from the text cursor.
 */
#include "ui/app/helpwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/mainapp.h"
#include "platform/msgbox.h"
#include "resources/helppages.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "ui/resources/qtresources.h"

// The pages are compiled into vd_ui, a static library: their resource is registered by
// name, outside any namespace, before the first one is read.
static void RegisterHelpPages() {
  // The static's initializer runs once, so each later call costs only a check.
  static const bool registered = [] {
    Q_INIT_RESOURCE(help);
    return true;
  }();
  (void)registered;
}

namespace vd::ui {
namespace {

// The window deletes itself on close, and the QPointer then turns null, so the next Show builds a
// new one instead of using a dead pointer.
QPointer<HelpWindow> g_window;

QToolButton* Button(const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

QUrl HelpPageUrl(const QString& target) {
  RegisterHelpPages();
  // The anchor is split off and set as the fragment, so it never becomes part of the resource
  // path: "a.html#b" gives qrc:/help/a.html with fragment "b".
  const qsizetype hash = target.indexOf('#');
  QUrl url(QStringLiteral("qrc:/help/") + (hash < 0 ? target : target.left(hash)));
  if (hash >= 0) url.setFragment(target.mid(hash + 1));
  return url;
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName("helpWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);  // an open help window does not keep the program running
  setWindowTitle(ResString(res::IDS_APP_TITLE) + tr(" Help"));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("helpBrowser");
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(false);
  back_ = Button(tr("< &Back"), this);
  forward_ = Button(tr("&Forward >"), this);
  auto* contents = Button(tr("&Contents"), this);
  back_->setEnabled(false);
  forward_->setEnabled(false);
  find_ = new QLineEdit(this);
  find_->setObjectName("helpFind");
  find_->setPlaceholderText(tr("Find in page"));
  find_->setClearButtonEnabled(true);
  status_ = new QLabel(this);
  status_->setObjectName("helpFindStatus");

  auto* bar = new QHBoxLayout;
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addWidget(contents);
  bar->addSpacing(12);
  bar->addWidget(new QLabel(tr("Fi&nd:"), this));
  bar->addWidget(find_, 1);
  bar->addWidget(status_);
  // The bar has seven items by now, the spacing included, so count - 3 is index 4, the "Find:"
  // label. The cast is unchecked: an item added behind the label needs a new number here. The
  // buddy makes Alt+N go to the find field.
  static_cast<QLabel*>(bar->itemAt(bar->count() - 3)->widget())->setBuddy(find_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(browser_, 1);

  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(contents, &QToolButton::clicked, this, [this] { Navigate(HelpPageUrl(res::kHelpContentsPage)); });
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  // A "not on this page" message belongs to the page just left, so it goes. A page without a title
  // keeps the title shown before.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    status_->clear();
    if (!browser_->documentTitle().isEmpty()) setWindowTitle(browser_->documentTitle());
  });
  // returnPressed carries no modifiers, so Shift is read from the keyboard state.
  connect(find_, &QLineEdit::returnPressed, this,
          [this] { FindInPage(find_->text(), QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
  connect(find_, &QLineEdit::textChanged, status_, &QLabel::clear);

  const auto shortcut = [this](const QKeySequence& keys, auto slot) {
    auto* action = new QAction(this);
    action->setShortcut(keys);
    // Window scope lets the keys work whichever child has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
  };
  shortcut(QKeySequence::Find, [this] {
    find_->setFocus();
    find_->selectAll();
  });
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { browser_->backward(); });
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { browser_->forward(); });
  resize(560, 480);
}

HelpWindow* HelpWindow::Current() { return g_window.data(); }

HelpWindow& HelpWindow::Show(const QString& target) {
  if (!g_window) g_window = new HelpWindow;
  // ":/" tells a URL from a page name: "qrc:/help/a.html" is used as it is, while "a.html#b" goes
  // through HelpPageUrl.
  g_window->Navigate(target.contains(QStringLiteral(":/")) ? QUrl(target) : HelpPageUrl(target));
  g_window->show();
  g_window->raise();
  g_window->activateWindow();
  return *g_window;
}

void HelpWindow::Open(const HelpTarget& target, const std::string& addHelpFile) {
  if (target.kind == HelpTarget::kProgramHelp) {
    // A context without a page gives null, and the contents page stands in for it.
    const char* page = res::HelpTarget(target.context);
    Show(QString::fromUtf8(page ? page : res::kHelpContentsPage));
    return;
  }
  const QFileInfo file(QString::fromStdString(addHelpFile));
  const QString suffix = file.suffix().toLower();
  const bool readable = file.isFile() && file.isReadable() && (suffix == "htm" || suffix == "html" || suffix == "txt");
  if (readable) {
    // The file URL contains ":/", so Show doesn't take it for a page of the program's help.
    Show(QUrl::fromLocalFile(file.absoluteFilePath()).toString());
    return;
  }
  MessageBox(0, "Cannot open the help file " + addHelpFile + ": only HTML and text files can be shown.",
             std::string(res::LoadString(res::IDS_ERROR)), MB_OK | MB_ICONEXCLAMATION);
}

void HelpWindow::Navigate(const QUrl& url) {
  // An anchor on the page already shown only scrolls. The source isn't set again, so sourceChanged
  // doesn't clear the find status. A target without an anchor goes through setSource even when the
  // page is the same.
  if (browser_->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment) &&
      !url.fragment().isEmpty()) {
    browser_->scrollToAnchor(url.fragment());
    return;
  }
  browser_->setSource(url);
}

QString HelpWindow::FindStatus() const { return status_->text(); }

// The search starts at the cursor, which the last match has moved, so repeated calls step through
// the page. If nothing is left in that direction, it tries once more from the other end; a word
// that occurs once is therefore found again each time. Empty text returns false and leaves the
// status as it was.
bool HelpWindow::FindInPage(const QString& text, bool backward) {
  if (text.isEmpty()) return false;
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  bool found = browser_->find(text, flags);
  if (!found) {  // round the page once
    QTextCursor cursor = browser_->textCursor();
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    browser_->setTextCursor(cursor);
    found = browser_->find(text, flags);
  }
  status_->setText(found ? QString() : tr("\"%1\" is not on this page.").arg(text));
  return found;
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace vd::ui
