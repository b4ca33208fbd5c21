// CProgEdit: start, the window's own loop, layout and placement, commands and their
// states, status panes and the control's notifications.
#include "progedit/progedit.h"

#include <cstdio>

#include "app/mainapp.h"
#include "editctl/messages.h"
#include "palmtop/hplink.h"
#include "platform/eventhost.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "platform/sysparams.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "resources/accelerators.h"
#include "resources/ids.h"
#include "resources/keywords.h"
#include "resources/strings.h"
#include "view/viewservices.h"

namespace vd {

namespace {

using namespace quillet;

constexpr UINT kSetWordWrap = 1056;
constexpr unsigned kVkCapital = 0x14;
constexpr unsigned kVkNumLock = 0x90;
constexpr COLORREF kSyntaxBlue = RGB(0, 0, 255);
constexpr COLORREF kCommentGreen = RGB(0, 128, 0);
constexpr int kInitialWidth = 640, kInitialHeight = 440;

// The arguments must have the types the format names.
template <typename... Args>
std::string Printf(const char* format, Args... args) {
  // Longer results are cut to 63 characters; the pane texts formatted here stay well below that.
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

CProgEdit::CProgEdit(CMainApp& app, ViewServices* view, EditorUi& ui) : app_(app), view_(view), ui_(ui) {
  int ordinal = 0;
  // Words are numbered from 1 in list order. A repeated word keeps its first number, and IsKeyword
  // only asks whether a word is present.
  for (const std::string& word : res::DecodeKeywordList(res::KeywordListData())) keywords_.emplace(word, ++ordinal);
}

CProgEdit::~CProgEdit() {
  // The window goes before the font, because the control inside it was given that font by
  // WM_SETFONT.
  if (hwnd_) DestroyWindow(hwnd_);
  if (font_) DeleteFont(font_);
}

LRESULT CProgEdit::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return memo_.Send(message, wParam, lParam);
}

LRESULT CProgEdit::SendRegistered(int index, WPARAM wParam, LPARAM lParam) const {
  return memo_.SendRegistered(index, wParam, lParam);
}

int CProgEdit::Box(unsigned textId, unsigned flags, unsigned captionId) const {
  // A captionId of 0 selects the application's title.
  const unsigned caption = captionId ? captionId : res::IDS_APP_TITLE;
  return MessageBox(hwnd_, std::string(res::LoadString(textId)), std::string(res::LoadString(caption)), flags);
}

// The control owns the modified flag and is asked each time, so there is no second copy to keep in
// step.
bool CProgEdit::Modified() const { return Send(EM_GETMODIFY) != 0; }

// ---- start ----------------------------------------------------------------------------

bool CProgEdit::Create() {
  // Creation is tried once. Later calls only report whether a window exists, so a failed start is
  // not repeated.
  if (created_) return hwnd_ != 0;
  created_ = true;
  WindowParams params;
  params.userData = this;
  hwnd_ = CreateWindowHandle([this](HWND h, UINT m, WPARAM w, LPARAM l) { return WindowProc(h, m, w, l); }, params);
  if (!hwnd_) return false;
  WindowParams control;
  control.id = res::IDC_EDITOR;
  control.rect = Layout(kInitialWidth, kInitialHeight).control;
  const HWND memo = CreateWindowByClass("QUILLET:ED", hwnd_, control);
  if (!memo) {
    DestroyWindow(hwnd_);
    hwnd_ = 0;
    return false;
  }
  // Send and SendRegistered go through memo_, so it has to be attached before OnInitDialog uses
  // them.
  memo_.Attach(memo);
  OnInitDialog();
  // OnInitDialog returns nothing; it reports a file that could not be loaded by setting
  // loopEnded_. The window is then taken down and the start counts as failed.
  if (!loopEnded_) return true;
  DestroyWindow(hwnd_);
  hwnd_ = 0;
  return false;
}

LOGFONT CProgEdit::ScreenFontRequest() {
  LOGFONT request;
  request.faceName = "Courier New";
  // 85 percent of the caption height, rounded to the nearest pixel: a caption of 22 gives (1870 +
  // 50) / 100 = 19.
  request.height = (GetSystemMetrics(SM_CYCAPTION) * 85 + 50) / 100;
  request.weight = 400;
  request.fixedPitch = true;
  return request;
}

void CProgEdit::OnInitDialog() {
  font_ = CreateFontIndirect(ScreenFontRequest());
  Send(WM_SETFONT, font_, 0);
  SetUpControl();
  column_ = row_ = 0;
  MarkAllPanes();
  // An asterisk as the name asks for a new program, which starts from the template text in the
  // resources.
  if (fileName_ == "*") {
    fileName_ = std::string(res::LoadString(res::IDS_NEW_FILE_NAME));
    SetTitle();
    Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(res::LoadString(res::IDS_NEW_PROGRAM_TEXT).data()));
    // Set after the text, so that the flag holds whatever setting the text did to it. A new
    // program counts as modified from the start, and closing it untouched still asks about saving.
    Send(EM_SETMODIFY, 1);
    untitled_ = true;
  } else {
    if (!LoadFile(fileName_)) {
      loopEnded_ = true;  // the caller checked the file; it went away meanwhile
      return;
    }
    SetTitle();
    Send(EM_SETMODIFY, 0);
    untitled_ = false;
  }
  if (!pcFile_) stagedName_ = fileName_;
  // A file that is not a PC file loses the four menu items listed in HasMenuItem; the front end is
  // told only in that case.
  menuRemoved_ = !pcFile_;
  if (menuRemoved_) ui_.MenuChanged();
  findText_.clear();
  replaceText_.clear();
  // Mode 0 means no search so far, which keeps Repeat disabled in IsEnabled.
  searchMode_ = 0;
}

void CProgEdit::SetUpControl() {
  const bool colour = app_.SyntaxClr != 0;
  Send(kSetWordWrap, 0);
  SendRegistered(QVEM_CHARCOUNT, 1);
  SendRegistered(QVEM_COLROWPOS, 1);
  SendRegistered(QVEM_DISPLAY3DBORDER, 1);
  Send(EM_SETREADONLY, 0);
  SendRegistered(QVEM_INSERTKEY, 1);
  // ToggleSyntaxColour sends this message and the comment colour with the same values; change both
  // places together.
  SendRegistered(QVEM_SYNTAXCOLOR, colour ? 1 : 0, kSyntaxBlue);
  SendRegistered(QVEM_COMMENTCLR, colour ? 64 : 0, kCommentGreen);
  SendRegistered(QVEM_TABSTOSPACES, 1);
  SendRegistered(QVEM_SHOWCRTAB, 0);
  SendRegistered(QVEM_SETPAGEFORMAT, 255);
}

std::string CProgEdit::ShortName() const {
  // Only the backslash separates: C:\WORK\A.TXT gives A.TXT, and a name without one is returned
  // whole.
  const size_t slash = fileName_.find_last_of('\\');
  return slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
}

// The title is built from fileName_ and readOnly_, so it has to be set again after either changes.
void CProgEdit::SetTitle() {
  std::string title(res::LoadString(res::IDS_EDIT_TITLE));
  const size_t at = title.find("%s");
  if (at != std::string::npos) title.replace(at, 2, ShortName());
  if (readOnly_) title += res::LoadString(res::IDS_READ_ONLY_SUFFIX);
  title_ = title;
  SetWindowText(hwnd_, title_);
  ui_.TitleChanged();
}

void CProgEdit::EnableEditor(bool enable) {
  // OnCommand checks this state, so disabling the window also blocks menu commands and accelerator
  // keys.
  EnableWindow(hwnd_, enable);
  ui_.EnabledChanged(enable);
}

// ---- the window's own loop ---------------------------------------------------------------

int CProgEdit::Run() {
  // Returns 0 when the editor could not start; otherwise the result is the one handed to Close.
  if (!Create()) return 0;
  ui_.Open(*this, app_.Maximized != 0);
  // Set only after the front end has opened, so placement changes reported while it opens do not
  // overwrite the saved rectangle.
  placementReady_ = true;
  // Disabling the main window makes the editor modal; Close enables it again.
  if (app_.MainWindow) EnableWindow(app_.MainWindow, false);
  SetFocus(Control());
  while (!loopEnded_) {
    // Runs before each wait, so changes made by the messages just handled reach the panes before
    // the loop sleeps again.
    OnIdle();
    ui_.WaitAndPump();
  }
  return loopResult_;
}

void EditorUi::WaitAndPump() { PumpMessageLoopOnce(); }

bool CProgEdit::Close(int result, bool ask) {
  // True means the editor is finished, so a repeated call asks no second question. False means the
  // user chose to stay.
  if (loopEnded_) return true;
  if (ask && Modified()) {
    const int answer = Box(res::IDS_SAVE_CHANGES, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    // A failed or abandoned save leads to a second question: No keeps the editor open, Yes closes
    // it and drops the changes. Answering No to the first question drops them at once.
    if (answer == IDYES && !(untitled_ ? SaveAs() : Save()) &&
        Box(res::IDS_SAVE_FAILED_EXIT, MB_YESNO | MB_ICONQUESTION) == IDNO)
      return false;
  }
  // Enabled before the editor closes, since Windows does not activate a disabled window and the
  // focus is to return there.
  if (app_.MainWindow) EnableWindow(app_.MainWindow, true);
  ui_.Close();
  // Cleared after the front end has closed, so a placement reported during closing is still
  // stored.
  placementReady_ = false;
  if (app_.MainWindow) SetFocus(app_.MainWindow);
  loopResult_ = result;
  loopEnded_ = true;
  searchOpen_ = false;
  return true;
}

void CProgEdit::OnQueryEndSession() {
  // Offers no Cancel and returns nothing, so the end of the session cannot be refused from here.
  if (Modified() && Box(res::IDS_SAVE_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDYES) untitled_ ? SaveAs() : Save();
}

// ---- layout and placement --------------------------------------------------------------

CProgEdit::LayoutRects CProgEdit::Layout(int width, int height) {
  LayoutRects r;
  r.toolbar = RECT{0, 0, width, 28};
  r.statusBar = RECT{0, height - 22, width, height};
  // Leaves 10 pixels on each side and between the bars. At 640 by 440 the control runs from (10,
  // 38) to (630, 408), with the status bar starting at 418. Sizes below 20 by 70 would turn the
  // rectangle inside out.
  r.control = RECT{10, 38, 10 + (width - 20), 38 + (height - 70)};
  return r;
}

std::optional<RECT> CProgEdit::SavedRect() const {
  // An empty or reversed rectangle, such as four zeros, counts as nothing saved.
  if (app_.Right - app_.Left <= 0 || app_.Bottom - app_.Top <= 0) return std::nullopt;
  return RECT{app_.Left, app_.Top, app_.Right, app_.Bottom};
}

void CProgEdit::OnPlacementChanged(const RECT& windowRect, bool maximized) {
  if (!placementReady_) return;
  app_.Maximized = maximized ? 1 : 0;
  // A maximized window changes only the flag, so the last normal rectangle is kept for restoring.
  if (maximized) return;
  // Coordinates are narrowed to 16 bits, so the range kept is -32768 to 32767.
  app_.Left = static_cast<std::int16_t>(windowRect.left);
  app_.Top = static_cast<std::int16_t>(windowRect.top);
  app_.Right = static_cast<std::int16_t>(windowRect.right);
  app_.Bottom = static_cast<std::int16_t>(windowRect.bottom);
}

// ---- commands --------------------------------------------------------------------------

bool CProgEdit::HasMenuItem(unsigned command) const {
  if (!menuRemoved_) return true;
  // Tells only what the menu shows; whether a command may run is decided by IsEnabled.
  return command != res::ID_EDITOR_NEW && command != res::ID_EDITOR_OPEN && command != res::ID_EDITOR_SAVE_AS &&
         command != res::ID_EDITOR_SEND_TO_HP;
}

// The rules hold for the keys also where the File menu lost an item (a staged palmtop
// file): F7 and F8 still save under a new name and send.
bool CProgEdit::IsEnabled(unsigned command) const {
  switch (command) {
    case res::ID_EDITOR_NEW:
    case res::ID_EDITOR_OPEN:
      return pcFile_;
    case res::ID_EDITOR_SAVE:
      return Modified();
    case res::ID_EDITOR_SEND_TO_HP:
      return PalmtopReachable();
    case res::ID_EDIT_UNDO:
      return Send(EM_CANUNDO) != 0;
    case res::ID_EDIT_CUT:
    case res::ID_EDIT_COPY:
    case res::ID_EDIT_CLEAR:
      return SendRegistered(QVEM_CANCOPY) != 0;
    case res::ID_EDIT_PASTE:
      return SendRegistered(QVEM_CANPASTE) != 0;
    case res::ID_EDIT_REPLACE:
      return !readOnly_;
    case res::ID_EDIT_REPEAT:
      return searchMode_ != 0;
    case res::ID_EDITOR_FIND_BRACE:
      // With 1 the message only asks whether there is a bracket to match; FindBrace sends 2 to
      // carry it out.
      return SendRegistered(QVEM_DOBRACKETS, 1) != 0;
    default:
      return true;
  }
}

bool CProgEdit::IsChecked(unsigned command) const {
  return command == res::ID_EDITOR_SYNTAX_COLOR && app_.SyntaxClr != 0;
}

bool CProgEdit::PalmtopReachable() const {
  // view_ may be null, so it is tested before the link and the pane are reached through it.
  return view_ && view_->Link().IsConnected() && !view_->PaneOf(Side::Palmtop).InTreeMode();
}

void CProgEdit::OnCommand(unsigned command) {
  // While a search dialog is open or a file is being sent the window is disabled and takes
  // no commands (a second save or send would start inside the first).
  if (loopEnded_ || !IsWindowEnabled(hwnd_) || !IsEnabled(command)) return;
  switch (command) {
    case res::ID_EDITOR_NEW:
      OnNew();
      break;
    case res::ID_EDITOR_OPEN:
      OnOpen();
      break;
    case res::ID_EDITOR_SAVE:
      Save();
      break;
    case res::ID_EDITOR_SAVE_AS:
      SaveAs();
      break;
    case res::ID_EDITOR_SEND_TO_HP:
      OnSendToHp();
      break;
    case res::ID_EDITOR_PRINT:
      OnPrint();
      break;
    case res::ID_EDITOR_PRINT_PREVIEW:
      OnPrintPreview();
      break;
    case res::ID_EDITOR_PAGE_LAYOUT:
      OnPageSetup();
      break;
    case res::ID_EDITOR_PRINT_SETUP:
      ui_.PrintSetup();
      break;
    case res::ID_EDITOR_EXIT:
      Close(kExitEditor);
      break;
    case res::ID_EDIT_UNDO:
      Send(EM_UNDO);
      break;
    case res::ID_EDIT_CUT:
      Send(WM_CUT);
      break;
    case res::ID_EDIT_COPY:
      Send(WM_COPY);
      break;
    case res::ID_EDIT_PASTE:
      Send(WM_PASTE);
      break;
    case res::ID_EDIT_CLEAR:
      Send(WM_CLEAR);
      break;
    case res::ID_EDIT_FIND:
      OpenSearch(false);
      break;
    case res::ID_EDIT_REPLACE:
      OpenSearch(true);
      break;
    case res::ID_EDIT_REPEAT:
      // Repeat opens the dialog used last: mode 2 is Replace, the other modes open Find.
      OpenSearch(searchMode_ == 2);
      break;
    case res::ID_EDITOR_FIND_BRACE:
      FindBrace();
      break;
    case res::ID_EDITOR_SYNTAX_COLOR:
      ToggleSyntaxColour();
      break;
    case res::ID_EDITOR_HELP:
      app_.WinHelp(res::ID_HELP_EDITOR_TOPIC);
      break;
    case res::ID_HELP_INDEX:
    case res::ID_HELP_USING:
    case res::ID_HELP_CONNECTING:
      // These help commands belong to the main window and are passed on to it, even though it is
      // disabled for input while the editor runs.
      if (app_.MainWindow) SendMessage(app_.MainWindow, WM_COMMAND, command, 0);
      break;
    default:
      break;
  }
  // Also reached after Exit, so the front end can receive this call after its own Close.
  ui_.CommandsChanged();
}

bool CProgEdit::TranslateAccelerator(unsigned virtualKey, unsigned modifiers) {
  for (const res::Accelerator& a : res::EditorAccelerators()) {
    // Modifiers must match exactly. A matching key is consumed even when its command is disabled,
    // as OnCommand does that check itself.
    if (a.key == virtualKey && a.modifiers == modifiers) {
      OnCommand(a.command);
      return true;
    }
  }
  return false;
}

void CProgEdit::ToggleSyntaxColour() {
  // The choice is kept in the application's settings, from which SetUpControl takes it for the
  // next editor.
  app_.SyntaxClr = app_.SyntaxClr ? 0 : 1;
  const bool on = app_.SyntaxClr != 0;
  SendRegistered(QVEM_SYNTAXCOLOR, on ? 1 : 0, kSyntaxBlue);
  SendRegistered(QVEM_COMMENTCLR, on ? 64 : 0, kCommentGreen);
}

void CProgEdit::FindBrace() {
  if (SendRegistered(QVEM_DOBRACKETS, 2) == 0) Box(res::IDS_NO_BRACE, MB_OK | MB_ICONEXCLAMATION);
}

bool CProgEdit::IsKeyword(const char* token, std::size_t length) const {
  if (!token) return false;
  // The token is taken by its length and needs no NUL. Only its first 63 characters are compared.
  std::string word(token, std::min<std::size_t>(length, 63));
  // Only a to z are raised, so the result does not depend on the locale; entries in the keyword
  // list match only if they are in upper case.
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return keywords_.count(word) != 0;
}

// ---- status panes and menu help ----------------------------------------------------------

void CProgEdit::MarkAllPanes() {
  for (bool& marked : paneMarked_) marked = true;
}

void CProgEdit::RedrawPane(int pane) {
  // Unmarked before the text is built. The front end hears of it only when the text differs from
  // the one shown, which keeps marking a pane on every idle pass cheap.
  paneMarked_[pane] = false;
  std::string text;
  switch (pane) {
    case kMessagePane:
      return;
    case kPositionPane:
      // Row first, right-aligned to five places: row 12, column 3 gives "   12 : 3".
      text = Printf("%5d : %d", static_cast<int>(row_), static_cast<int>(column_));
      break;
    case kSizePane:
      text = Printf("%6ld", static_cast<long>(charCount_));
      break;
    case kOverwritePane:
      text = insertMode_ == 0 ? std::string(res::LoadString(res::ID_INDICATOR_OVR)) : "";
      break;
    case kCapsPane:
      text = capsShown_ ? std::string(res::LoadString(res::ID_INDICATOR_CAPS)) : "";
      break;
    case kNumPane:
      text = numShown_ ? std::string(res::LoadString(res::ID_INDICATOR_NUM)) : "";
      break;
    default:
      return;
  }
  if (panes_[pane] == text) return;
  panes_[pane] = text;
  ui_.PaneChanged(pane);
}

void CProgEdit::SetMessageText(std::string text) {
  // This pane is updated at once, without the marks that the other panes wait on.
  if (panes_[kMessagePane] == text) return;
  panes_[kMessagePane] = std::move(text);
  ui_.PaneChanged(kMessagePane);
}

std::string CProgEdit::MenuHelp(unsigned commandOrPosition, bool popup) {
  // Menus are numbered by position from 0 to 4, so their strings must have consecutive ids
  // starting at IDS_POPUP_FILE.
  if (popup) return commandOrPosition < 5 ? std::string(res::LoadString(res::IDS_POPUP_FILE + commandOrPosition)) : "";
  if (commandOrPosition == 0) return {};
  return std::string(res::LoadString(commandOrPosition));
}

void CProgEdit::OnIdle() {
  if (loopEnded_) return;
  if (app_.DefaultIdle) app_.DefaultIdle(0);
  capsShown_ = ui_.KeyLocked(kVkCapital);
  numShown_ = ui_.KeyLocked(kVkNumLock);
  // The lock keys are polled here rather than announced by a message, so their panes are marked on
  // each pass.
  paneMarked_[kCapsPane] = paneMarked_[kNumPane] = paneMarked_[kOverwritePane] = true;
  for (int pane = kPositionPane; pane < kPaneCount; ++pane)
    if (paneMarked_[pane]) RedrawPane(pane);
  ui_.CommandsChanged();
}

// ---- messages ----------------------------------------------------------------------------

LRESULT CProgEdit::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    // A command has no control in lParam; the control's notifications are not commands.
    if (lParam == 0) OnCommand(static_cast<unsigned>(wParam & 0xFFFF));
    return 0;
  }
  if (message == WM_CLOSE) {
    // Handled here whatever the answer, because DefWindowProc would destroy the window even after
    // the user chose to stay.
    Close(kWindowClosed);
    return 0;
  }
  // Registered message numbers are known only at run time, so they cannot be case labels; the
  // control's are first turned back into indexes for the switch below.
  if (message == RegisterWindowMessage(kFindReplaceMessage)) {
    if (lParam) OnFindReplace(*reinterpret_cast<const FindReplace*>(lParam));
    return 0;
  }
  switch (RegisteredIndexOf(message)) {
    case QVEN_CHARCOUNT:
      // memo_ takes in the notification first; the count read from it afterwards is the new one.
      memo_.Notify(message, wParam, lParam);
      charCount_ = memo_.CharCount();
      paneMarked_[kSizePane] = true;
      return 0;
    case QVEN_COLROWPOS:
      memo_.Notify(message, wParam, lParam);
      column_ = memo_.Column();
      row_ = memo_.Row();
      paneMarked_[kPositionPane] = true;
      // With a search dialog open the position is drawn immediately instead of waiting for OnIdle,
      // so it follows each match found.
      if (searchOpen_) RedrawPane(kPositionPane);
      return 0;
    case QVEN_INSERTKEY:
      insertMode_ = static_cast<int>(wParam);
      paneMarked_[kOverwritePane] = true;
      return 0;
    case QVEM_SYNTAXCOLOR:
      // The control asks its parent about a word while colouring: lParam points to the token and
      // wParam is its length.
      return IsKeyword(reinterpret_cast<const char*>(lParam), wParam) ? 1 : 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace vd
