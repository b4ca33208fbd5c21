// The Tools menu in Qt: the Tools dialog (130) and the arguments dialog (131) built from
// their resources, and the Tools popup of the menu bar (position 5), kept in step with
// the configured tools: filled at start, removed when there is none or the "Tools"
// setting is 0, rebuilt after OK in the Tools dialog and put back at position 5 with its
// saved title when tools come back.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "view/toolsmenu.h"

class QAction;
class QMenu;
class QWidget;

namespace vd {
class CMainApp;
}

namespace vd::ui {

class MainFrame;

class QtToolsDialogs : public ToolsDialogs {
 public:
  explicit QtToolsDialogs(QWidget* parent) : parent_(parent) {}
  bool Tools(CToolsDialog& dialog) override;
  std::optional<std::string> AskArguments(const std::string& caption) override;

 private:
  QWidget* parent_;
};

class ToolsMenuUi : public QObject {
  Q_OBJECT
 public:
  // `afterCommand` runs after each Tools command (the form shows the view's state).
  ToolsMenuUi(MainFrame& frame, CTesselView& view, std::function<void()> afterCommand);
  ~ToolsMenuUi() override;

  // At the initial layout: loads the tools and sets up the popup.
  void Start();
  CToolsMenu& Menu() { return menu_; }
  // The Tools popup, whether or not the menu bar shows it now.
  QMenu* Popup() const { return popup_; }
  bool PopupShown() const;

 private:
  void Rebuild();

  MainFrame& frame_;
  CMainApp& app_;
  QtToolsDialogs dialogs_;
  CToolsMenu menu_;
  std::function<void()> afterCommand_;
  QMenu* popup_ = nullptr;
  QString title_;  // the popup's title as it was at start
};

}  // namespace vd::ui
