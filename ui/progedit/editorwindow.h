// The program editor's Qt window and the front end's EditorUi: a window with the menu bar
// of menu 137, the accelerators of table 137, the toolbar of bitmap 159, the status bar
// with its six panes and the editor control ("QUILLET:ED") shown through a WindowWidget,
// laid out by CProgEdit::Layout. Everything it shows comes from the CProgEdit; every
// command goes to it.
//
// How the View/Edit dispatch opens the editor:
//   QtEditorUi ui(mainWindowWidget);
//   CProgEdit editor(app, &view, ui);
//   editor.SetFileName(...); ... editor.Run();
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "progedit/editorui.h"
#include "ui/progedit/finddialog.h"
#include "ui/progedit/printing.h"

class QAction;
class QLabel;
class QMenuBar;
class QToolBar;

namespace vd {
class CProgEdit;
}

namespace vd::ui {

class WindowWidget;

class ProgEditWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ProgEditWindow(CProgEdit& editor, QWidget* owner);
  ~ProgEditWindow() override;

  void UpdateTitle();
  void UpdatePane(int pane);
  void UpdateMenu();
  void UpdateCommands(const QList<QAction*>& actions);
  void UpdateToolbar();
  // The window may close now (the editor agreed).
  void AllowClose() { closing_ = true; }
  // Ends the editor without a question: unsaved changes are dropped (standard error says
  // so) and the file is left as it was.
  void EndWithoutSaving();

  QMenuBar* MenuBar() const { return menuBar_; }
  QToolBar* ToolBar() const { return toolbar_; }
  QLabel* Pane(int pane) const { return panes_.value(pane); }
  WindowWidget* Memo() const { return memo_; }
  QWidget* Client() const { return client_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  void Placement();
  // Which of the control's scroll bars are shown (1 vertical, 2 horizontal).
  int BarsShown() const;

  CProgEdit& editor_;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QWidget* statusBar_ = nullptr;
  QList<QLabel*> panes_;
  WindowWidget* memo_ = nullptr;
  bool closing_ = false;
  int barsShown_ = 0;  // the bars the layout made room for
};

class QtEditorUi : public PrintingEditorUi {
 public:
  // `owner`: the main window (the editor opens over it).
  explicit QtEditorUi(QWidget* owner = nullptr);
  ~QtEditorUi() override;

  void Open(CProgEdit& editor, bool maximized) override;
  void Close() override;
  void TitleChanged() override;
  void PaneChanged(int pane) override;
  void MenuChanged() override;
  void CommandsChanged() override;
  void EnabledChanged(bool enabled) override;
  void WaitAndPump() override;
  std::optional<std::string> SaveAsName(const std::string& initialName, const std::string& filter) override;
  std::optional<std::string> OpenName(const std::string& pattern, const std::string& filter) override;
  bool OpenSearch(bool replace, const std::string& findText, const std::string& replaceText, HWND notify) override;
  RECT SearchRect() const override;
  void MoveSearch(int left, int top) override;
  int ControlScreenTop() const override;
  int ScreenHeight() const override;

  ProgEditWindow* Window() const { return window_.get(); }
  FindReplaceDialog* Search() const { return search_.data(); }

  // The Qt form of a filter string ("name|pattern|...||"): names with their patterns,
  // "*.*" as every file, letters in both cases.
  static QStringList QtFilters(const std::string& filter);

 private:
  QWidget* owner_;
  std::unique_ptr<ProgEditWindow> window_;
  QPointer<FindReplaceDialog> search_;
};

}  // namespace vd::ui
