// The help window: the program's help pages (compiled in from resources/help) in one
// window that every help request reuses, with Back, Forward, Contents and a find field that
// searches the page shown (Enter: next place, Shift+Enter: previous, wrapping round).
// Ctrl+F goes to the find field, Alt+Left and Alt+Right go back and forward, Escape
// closes the window.
#pragma once

#include <QUrl>
#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace vd {
struct HelpTarget;
}

namespace vd::ui {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // The one help window, created on first use (null before and after it is destroyed).
  static HelpWindow* Current();
  // Shows `target` ("page.html" or "page.html#anchor" of the program's help, or a URL) in
  // the one help window and brings it to the front.
  static HelpWindow& Show(const QString& target);

  // Opens a mapped help request: the program's page of the context (the contents for a
  // context without one), or the user's own help file for the extra Help item (an HTML or
  // text file; anything else is reported).
  static void Open(const HelpTarget& target, const std::string& addHelpFile);

  QTextBrowser* Browser() const { return browser_; }
  QLineEdit* FindField() const { return find_; }
  QString FindStatus() const;
  // Finds `text` on the page from the cursor (backwards when `backward`), wrapping round.
  bool FindInPage(const QString& text, bool backward = false);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  HelpWindow();
  void Navigate(const QUrl& url);

  QTextBrowser* browser_;
  QToolButton* back_;
  QToolButton* forward_;
  QLineEdit* find_;
  QLabel* status_;
};

// The URL of a page of the program's help.
QUrl HelpPageUrl(const QString& target);

}  // namespace vd::ui
