/*
 * Runs the logic of a two-pane file view: it opens and closes the session, maps command ids to
 * handlers and keeps the form in step with the palmtop link. InitialLayout fills the form from the
 * settings; PostStart then sets the port and connects if the settings ask for it. Commands act on
 * the side held in activeSide_, so code that must work on a given side changes that field for a
 * moment and puts it back. Changes to form_ are signalled through Changed(), which raises the
 * form's revision number.
 */
#include "view/tesselview.h"

#include "app/settings.h"
#include "palmtop/serialdlg.h"
#include "platform/codepage.h"
#include "platform/drivemap.h"
#include "platform/eventhost.h"
#include "platform/msgbox.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

using namespace res;

namespace {

// The palmtop drive list before the first connection.
const char* const kTemplateDrives[] = {"[-A-]", "[-B-]", "[-C-]", "[-D-]", "[-E-]", "[-G-]"};

}  // namespace

// The search starts at index 1, so a leading comma belongs to the text: ",a,b" gives text ",a" and
// file "b". Only the first comma found splits, so "Help,x,y" gives file "x,y".
std::optional<AddHelpItem> ParseAddHelp(const std::string& value) {
  if (value == "NONE") return std::nullopt;
  const size_t comma = value.find(',', 1);
  if (comma == std::string::npos) return std::nullopt;
  return AddHelpItem{value.substr(0, comma), value.substr(comma + 1)};
}

// Members are built in the order the class declares them, not the order of this list. link_ has to
// come first because hpDisk_ and connection_ dereference it, and the panes come last because they
// are given the drives and the form.
CTesselView::CTesselView(CMainApp& app, HWND window, ViewDialogs& dialogs, TreeCache cache)
    : app_(app),
      window_(window),
      dialogs_(dialogs),
      cache_(std::move(cache)),
      link_(std::make_unique<CHPLink>(window)),
      hpDisk_(std::make_unique<PalmtopDrive>(*link_)),
      connection_(*link_, *this, app.Connect),
      pc_(Side::Pc, pcDisk_, form_.pc, app.PathPC, app.TreePC, app.SortOrderPC, app.Filter),
      hp_(Side::Palmtop, *hpDisk_, form_.hp, app.PathOG, app.TreeOG, app.SortOrderOG, app.Filter) {
  // The global only borrows the adapter; link_ stays the owner, and the destructor takes the
  // pointer back.
  g_pHPLink = link_.get();
  for (const char* item : kTemplateDrives) form_.hp.drives.Add(item);
}

// Saves what depends on a live link before closing it: the palmtop tree is written only while
// connected, and Disconnect follows. The members, link_ among them, are destroyed after this body,
// so they can all still be used here.
CTesselView::~CTesselView() {
  if (app_.TreePC) SaveTreeCache(Side::Pc);
  if (link_->IsConnected()) {
    if (app_.TreeOG) SaveTreeCache(Side::Palmtop);
    // Connect decides whether PostStart connects by itself. Its value is kept across Disconnect so
    // that closing the view does not alter the user's choice.
    const std::int16_t wasConnected = app_.Connect;
    link_->Disconnect();
    app_.Connect = wasConnected;
  }
  // Clears the global only if it still points at this view's adapter, before link_ is destroyed
  // and the pointer would dangle.
  if (g_pHPLink == link_.get()) g_pHPLink = nullptr;
}

void CTesselView::InitialLayout() {
  const BusyCursorScope busy;
  form_.pc.filesShown = !app_.TreePC;
  form_.pc.treeShown = app_.TreePC != 0;
  if (app_.TreePC) FillTreeList(form_.pc.tree, pc_.tree);
  form_.pc.drives.Clear();
  for (char letter : PcDriveMap().Letters()) form_.pc.drives.Add(DriveItem(letter));
  // Drive items are built from upper-case letters, so a path such as "c:\dos" selects the item of
  // 'C'. An empty path has no first character to read and selects nothing.
  if (!app_.PathPC.empty()) form_.pc.drives.Select(DriveItem(AsciiUpper(app_.PathPC[0])));
  ChangeDirAndShow(Side::Pc, app_.PathPC);
  SetActiveSide(Side::Pc);
  // The form starts with the PC on the left. If the setting says otherwise, it is first raised to
  // 1 so that setting and form agree, and the handler of the menu command then makes the switch
  // from that state.
  form_.pcOnLeft = true;
  if (app_.PCLeftSide == 0) {
    app_.PCLeftSide = 1;
    OnPcOnLeft();
  }
  UpdateConnectionDisplay();
  Changed();
}

void CTesselView::PostStart() {
  RefreshPane(Side::Pc);
  if (app_.TreePC) SelectPathInTree(form_.pc.tree, pc_.tree, app_.PathPC);
  const std::string& ini = app_.IniFile();
  // The first-start prompt runs before the port is set below, so values accepted in the dialog
  // already apply to the first connection. Accepting also sets Connect to 1, which makes this same
  // call connect.
  if (ReadFirstTime(ini)) {
    app_.DestroySplash();
    const int answer =
        ShowBox(std::string(LoadString(IDS_FIRST_TIME_SETUP)), IDS_INITIALISING, MB_OKCANCEL | MB_ICONINFORMATION);
    if (answer == IDOK) {
      CSerialDialog dialog(*link_, ini);
      dialog.m_nPort = app_.Device;
      dialog.m_nSpeed = app_.Speed;
      dialog.m_bAuto = 1;
      dialog.m_hOwner = window_;
      if (dialogs_.SerialSettings(dialog)) {
        link_->SetPort(dialog.PortAndSpeed());
        app_.Device = dialog.m_nPort;
        app_.Speed = dialog.m_nSpeed;
        app_.Connect = 1;
      }
    }
    // Written after OK and Cancel alike, so declining the setup also counts as done.
    WriteFirstTimeDone(ini);
  }
  // Needed when the prompt did not run or was cancelled: the link then gets its port from the
  // stored settings.
  link_->SetPort(MakePortAndSpeed(static_cast<unsigned>(app_.Device), app_.Speed));
  if (app_.Connect) connection_.Connect();
  UpdateConnectionDisplay();
  SetActiveSide(Side::Pc);
  FocusActivePane();
}

// Starts from the values the link uses now, while PostStart starts from the stored ones. Cancel
// leaves link and settings untouched; OK updates both, so the next start uses the same port.
void CTesselView::OnSerialSettings() {
  CSerialDialog dialog(*link_, app_.IniFile());
  dialog.m_nPort = static_cast<std::int16_t>(link_->Port());
  dialog.m_nSpeed = static_cast<std::uint16_t>(link_->Speed());
  dialog.m_hOwner = window_;
  if (!dialogs_.SerialSettings(dialog)) return;
  link_->SetPort(dialog.PortAndSpeed());
  app_.Device = dialog.m_nPort;
  app_.Speed = dialog.m_nSpeed;
}

// A handled command leaves the switch by break and reaches Changed(), even if its handler did
// nothing. An unknown id returns before that, so the revision stays as it was.
bool CTesselView::OnCommand(unsigned id) {
  switch (id) {
    case ID_SELECT_DRIVE:
      OnSelectDrive();
      break;
    case ID_REFRESH:
      OnRefreshDriveInfo();
      break;
    case ID_REREAD:
      OnReread();
      break;
    case ID_TREE:
      OnTree();
      break;
    case ID_SORT_BY_NAME:
      OnSort(kSortName);
      break;
    case ID_SORT_BY_TYPE:
      OnSort(kSortType);
      break;
    case ID_SORT_BY_SIZE:
      OnSort(kSortSize);
      break;
    case ID_SORT_BY_DATE:
      OnSort(kSortDate);
      break;
    case ID_FILTER:
      OnFilter();
      break;
    case ID_SELECT:
      OnSelect();
      break;
    case ID_DESELECT_ALL:
      OnDeselectAll();
      break;
    case ID_EXPAND_ONE_LEVEL:
    case ID_EXPAND_BRANCH:
    case ID_EXPAND_ALL:
    case ID_COLLAPSE_BRANCH:
      OnTreeCommand(id);
      break;
    case ID_CONNECT:
      connection_.Connect();
      break;
    case ID_DISCONNECT:
      connection_.Disconnect();
      break;
    case ID_CONNECT_TOGGLE:
      connection_.Toggle();
      break;
    case ID_SERIAL_SETTINGS:
      OnSerialSettings();
      break;
    case ID_CONFIRMATION:
      // Any non-zero setting counts as on and becomes 0; otherwise it becomes 1.
      app_.Confirmation = app_.Confirmation ? 0 : 1;
      break;
    case ID_INCLUDE_SUBDIRS:
      app_.IncSubDirs = app_.IncSubDirs ? 0 : 1;
      break;
    case ID_PC_ON_LEFT:
      OnPcOnLeft();
      break;
    case ID_HELP_CONNECTING:
      app_.WinHelp(ID_HELP_CONNECTING_TOPIC);
      break;
    case ID_HELP_USING:
      app_.WinHelp(ID_HELP_USING_TOPIC);
      break;
    default:
      return false;
  }
  Changed();
  return true;
}

// Sorting and selecting need a file list and the expand commands need a tree, so fileMode enables
// one group and disables the other.
std::optional<CommandState> CTesselView::OnUpdate(unsigned id) {
  const Side side = ActiveSide();
  const bool pc = side == Side::Pc;
  const bool connected = link_->IsConnected();
  const bool fileMode = !InTreeMode(side);
  const std::int16_t sortOrder = PaneOf(side).sortOrder;
  switch (id) {
    case ID_SELECT_DRIVE:
    case ID_REFRESH:
      return CommandState{pc || connected, false};
    case ID_TREE:
      // The palmtop can still be the active side just after its link drops, because SetActiveSide
      // tests the connection only when it is called. This check covers that gap.
      if (!pc && !connected) return CommandState{false, false};
      return CommandState{true, PaneOf(side).InTreeMode()};
    case ID_SORT_BY_NAME:
      return CommandState{fileMode, sortOrder == kSortName};
    case ID_SORT_BY_TYPE:
      return CommandState{fileMode, sortOrder == kSortType};
    case ID_SORT_BY_SIZE:
      return CommandState{fileMode, sortOrder == kSortSize};
    case ID_SORT_BY_DATE:
      return CommandState{fileMode, sortOrder == kSortDate};
    case ID_FILTER:
      return CommandState{true, false};
    case ID_SELECT:
      return CommandState{fileMode, false};
    case ID_DESELECT_ALL:
      return CommandState{fileMode && form_.Of(side).files.SelectedCount() > 0, false};
    case ID_EXPAND_ONE_LEVEL:
    case ID_EXPAND_BRANCH:
    case ID_EXPAND_ALL:
    case ID_COLLAPSE_BRANCH:
      return CommandState{!fileMode, false};
    case ID_CONNECT:
      return connection_.ConnectState();
    case ID_DISCONNECT:
      return connection_.DisconnectState();
    case ID_SERIAL_SETTINGS:
      return connection_.SerialSettingsState();
    case ID_CONNECT_TOGGLE:
      return connection_.ToggleState();
    case ID_CONFIRMATION:
      return CommandState{true, app_.Confirmation != 0};
    case ID_INCLUDE_SUBDIRS:
      return CommandState{true, app_.IncSubDirs != 0};
    case ID_PC_ON_LEFT:
      return CommandState{true, app_.PCLeftSide != 0};
    case ID_TOOLS_CONFIGURE:
    case ID_HELP_CONNECTING:
    case ID_COPY_NO_MENU:
      return CommandState{true, false};
    default:
      return std::nullopt;
  }
}

void CTesselView::OnIdleUpdate() {
  if (connection_.CheckLost()) Changed();
}

// ---- message boxes -------------------------------------------------------------------

int CTesselView::ShowBox(const std::string& text, unsigned captionId, unsigned flags) {
  // Focus messages that arrive while the box opens or closes may switch sides. The raw field is
  // restored, without the connection test of SetActiveSide, so the caller continues on the side it
  // began with.
  const std::uint16_t saved = activeSide_;
  const int answer = MessageBox(window_, text, std::string(LoadString(captionId)), flags);
  activeSide_ = saved;
  return answer;
}

void CTesselView::Warning(unsigned textId, unsigned captionId) {
  ShowBox(std::string(LoadString(textId)), captionId, MB_OK | MB_ICONEXCLAMATION);
}

void CTesselView::WarningText(const std::string& text, unsigned captionId) {
  ShowBox(text, captionId, MB_OK | MB_ICONEXCLAMATION);
}

// True means stop, so the quiet answer false lets the operation go on as if OK had been pressed.
// The hook is tested before the call because calling an empty std::function throws.
bool CTesselView::WarningOkCancel(unsigned textId, std::string_view arg, unsigned captionId) {
  if (quiet && quiet()) return false;
  return ShowBox(FormatString(textId, arg), captionId, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL;
}

int CTesselView::QuestionYesNoCancel(unsigned textId, std::string_view arg, unsigned captionId) {
  // The quiet answer 0 is none of IDYES, IDNO and IDCANCEL, so callers must expect a fourth
  // result.
  if (quiet && quiet()) return 0;
  return ShowBox(FormatString(textId, arg), captionId, MB_YESNOCANCEL | MB_ICONQUESTION);
}

// ---- connection display ---------------------------------------------------------------

void CTesselView::UpdateConnectionDisplay() {
  SideControls& hp = form_.hp;
  // The connected branch leaves path and summary alone, so a "connecting" text stays until
  // something else writes the label. Without a link both lists are hidden and the label says so.
  if (link_->IsConnected()) {
    form_.hpConnectedIcon = true;
    hp.drivesShown = true;
    hp.filesShown = !app_.TreeOG;
    hp.treeShown = app_.TreeOG != 0;
  } else {
    form_.hpConnectedIcon = false;
    hp.drivesShown = false;
    hp.filesShown = false;
    hp.treeShown = false;
    hp.path = std::string(LoadString(IDS_NO_CONNECTION));
    hp.summary.clear();
  }
  Changed();
}

void CTesselView::ShowConnecting() {
  form_.hp.path = std::string(LoadString(IDS_CONNECTING));
  form_.hp.summary.clear();
  Changed();
  // The revision is raised first, so a front end that redraws inside this hook already sees the
  // new text.
  if (onShowNow) onShowNow();
}

void CTesselView::SetPalmtopDriveItems(const std::vector<std::string>& items) {
  form_.hp.drives.Clear();
  for (const std::string& item : items) form_.hp.drives.Add(item);
  Changed();
}

void CTesselView::SelectPalmtopDriveItem(const std::string& item) {
  form_.hp.drives.Select(item);
  Changed();
}

void CTesselView::FocusPcPane() {
  SetActiveSide(Side::Pc);
  form_.focus = app_.TreePC ? FormFocus::PcTree : FormFocus::PcFiles;
  Changed();
}

void CTesselView::SetActiveSide(Side side) {
  // A request for the palmtop without a link quietly becomes the PC. Callers that need the palmtop
  // must ask ActiveSide() afterwards, as SetTreeMode does.
  if (side == Side::Palmtop && !link_->IsConnected()) side = Side::Pc;
  activeSide_ = side == Side::Pc ? 1 : 0;
}

// OnTree switches the active side, so the wanted side is made active for the call. If the palmtop
// is refused for lack of a link, ActiveSide() differs from side and no pane is switched.
void CTesselView::SetTreeMode(Side side, bool tree) {
  if (InTreeMode(side) == tree) return;
  const std::uint16_t saved = activeSide_;
  SetActiveSide(side);
  if (ActiveSide() == side) OnTree();
  activeSide_ = saved;
  // Applies the connection rule to the restored side: if the palmtop was active and the link was
  // lost during OnTree, the PC becomes active.
  SetActiveSide(ActiveSide());
  Changed();
}

// Caches are kept per side and drive, with the first character of the current path as the drive:
// "C:\DOS" uses 'C'. An empty path names no drive, so nothing is deleted.
void CTesselView::RemoveTreeCache(Side side) {
  const std::string path = CurrentPath(side);
  if (!path.empty()) cache_.Delete(side, path[0]);
}

void CTesselView::SaveTreeCache(Side side) {
  const std::string path = CurrentPath(side);
  if (!path.empty()) cache_.Save(side, path[0], Tree(side));
}

// The second test runs only if the first succeeds, so the link is not queried while disconnected.
bool CTesselView::PalmtopUsable() { return link_->IsConnected() && link_->CheckConnection(); }

}  // namespace vd
