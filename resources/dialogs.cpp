/*
 * Describes the program's dialogs as constant data: each has a table of controls, and one master
 * table ties these to a dialog number and title. Small constexpr helpers build the recurring
 * controls, so that a table reads like the dialog from top to bottom. A caller finds a dialog by
 * number and then a control in it by identifier; both lookups return pointers into the static
 * tables, or null. The two-pane form is the one dialog whose entries carry rectangles.
 */
#include "resources/dialogs.h"

#include <algorithm>

#include "resources/ids.h"

namespace vd::res {
namespace {

using K = ControlKind;

// Labels share IDC_STATIC, so they cannot be told apart by identifier. A text that code must find
// again needs its own, as IDC_PASSWORD_LABEL has in kRestore.
constexpr DialogControl Label(std::string_view text) { return {K::Static, IDC_STATIC, text}; }
constexpr DialogControl Value(unsigned id, unsigned style = 0) { return {K::Static, id, {}, style}; }
// The parameters run limit, then style, the reverse of the fields: Edit(IDC_NAME_EDIT, 12, kName)
// gives style kName and limit 12.
constexpr DialogControl Edit(unsigned id, int limit, unsigned style = 0) { return {K::Edit, id, {}, style, limit}; }
constexpr DialogControl Ok() { return {K::DefPushButton, IDC_OK, "OK"}; }
// A plain button, because OK is the default one. Tables without an OK button spell Cancel out as
// DefPushButton instead.
constexpr DialogControl Cancel() { return {K::PushButton, IDC_CANCEL, "Cancel"}; }
constexpr DialogControl Help() { return {K::PushButton, IDC_HELP, "&Help"}; }
// Works on its own copy of the control. The last two numbers are width and height, not a right and
// bottom edge; the icons leave them at 0.
constexpr DialogControl At(DialogControl c, int x, int y, int w = 0, int h = 0) {
  c.rect = {x, y, w, h};
  return c;
}

// Style of fields for DOS names. The limit of 12 used with it fits the longest 8.3 name: 8
// characters, the dot and 3 more.
constexpr unsigned kName = CTL_UPPERCASE;

// Order matters: in a Windows dialog the mnemonic of a static text moves the focus to the next
// control that accepts it, so "&To:" must stand right before its edit field.
constexpr DialogControl kRename[] = {
    Label("Directory:"),
    Value(IDC_DIRECTORY),
    Label("From:"),
    Value(IDC_FROM),
    Label("&To:"),
    Edit(IDC_NAME_EDIT, 12, kName),
    Ok(),
    Cancel(),
    Help(),
};

constexpr DialogControl kCreateDir[] = {
    Label("Directory:"), Value(IDC_DIRECTORY), Label("&Name:"), Edit(IDC_NAME_EDIT, 12, kName), Ok(), Cancel(), Help(),
};

constexpr DialogControl kSearchFile[] = {
    Label("&Search for:"),
    Edit(IDC_SEARCH_PATTERN, 12, kName),
    Label("S&tart with:"),
    Edit(IDC_SEARCH_START, 0, kName),
    {K::CheckBox, IDC_SEARCH_SUBDIRS, "&Include Subdirectories"},
    Ok(),
    Cancel(),
    Help(),
};

constexpr DialogControl kSelectDrive[] = {
    Label("&Available Drives:"), {K::ListBox, IDC_DRIVE_LIST, {}}, Ok(), Cancel(), Help(),
};

constexpr DialogControl kDriveScan[] = {
    Value(IDC_SCAN_DIR, CTL_CENTER),
    {K::DefPushButton, IDC_CANCEL, "Cancel"},
};

constexpr DialogControl kFilter[] = {
    Label("&Enter a File List Filter:"), Edit(IDC_NAME_EDIT, 12, kName), Ok(), Cancel(), Help(),
};

constexpr DialogControl kSelectFiles[] = {
    Label("&Select a Range of Files:"), Edit(IDC_SELECT_PATTERN, 12, kName | CTL_OEMCONVERT), Ok(), Cancel(), Help(),
};

// For a custom control the text is the window class to create, not a caption.
constexpr DialogControl kProgramEditor[] = {
    {K::Custom, IDC_EDITOR, "QUILLET:ED"},
};

// Each mnemonic may occur once per dialog. 1, 2 and 9 already belong to 1200, 2400 and 9600, so
// 19200 is reached by its first 0.
constexpr DialogControl kSerial[] = {
    Label("&Com. Port:"),
    {K::DropDownList, IDC_PORT, {}},
    {K::GroupBox, IDC_STATIC, "&Transfer Rate"},
    {K::RadioButton, IDC_BAUD_1200, "&1200 Baud"},
    {K::RadioButton, IDC_BAUD_2400, "&2400 Baud"},
    {K::RadioButton, IDC_BAUD_4800, "&4800 Baud"},
    {K::RadioButton, IDC_BAUD_9600, "&9600 Baud"},
    {K::RadioButton, IDC_BAUD_19200, "192&00 Baud"},
    {K::RadioButton, IDC_BAUD_38400, "&38400 Baud"},
    {K::RadioButton, IDC_BAUD_57600, "&57600 Baud"},
    Ok(),
    Cancel(),
    {K::PushButton, IDC_DETECT, "&Detect"},
    Help(),
    Value(IDC_SERIAL_STATUS),
};

constexpr DialogControl kNameList[] = {
    {K::ListBox, IDC_NAME_LIST, {}},
    Ok(),
    Cancel(),
};

// The two-pane form; rectangles in dialog units.
constexpr unsigned kFileList = CTL_OWNERDRAW | CTL_EXTENDEDSEL;
// In each pane the file list and the tree have the same rectangle, and so do the palmtop's two
// state icons, so one of each pair has to be hidden. The right pane is the left one moved by 163
// units (3 to 166, 28 to 191, 62 to 225); move both together. The height of a drop-down list
// includes its opened part.
constexpr DialogControl kViewForm[] = {
    At({K::ListBox, IDC_PC_FILES, {}, kFileList}, 3, 27, 159, 173),
    At({K::ListBox, IDC_PC_TREE, {}, CTL_OWNERDRAW}, 3, 27, 159, 173),
    At({K::ListBox, IDC_HP_FILES, {}, kFileList}, 166, 27, 159, 173),
    At({K::ListBox, IDC_HP_TREE, {}, CTL_OWNERDRAW}, 166, 27, 159, 173),
    At({K::DropDownList, IDC_PC_DRIVES, {}, CTL_SORTED}, 28, 11, 30, 93),
    At({K::DropDownList, IDC_HP_DRIVES, "[-A-]\n[-B-]\n[-C-]\n[-D-]\n[-E-]\n[-G-]", CTL_SORTED}, 191, 11, 30, 73),
    At({K::Icon, IDC_PC_ICON, {}, 0, 0, IDI_PC}, 4, 4),
    At({K::Icon, IDC_HP_ICON_OFF, {}, 0, 0, IDI_HP_DISCONNECTED}, 167, 4),
    At({K::Icon, IDC_HP_ICON_ON, {}, 0, 0, IDI_HP_CONNECTED}, 167, 4),
    At(Value(IDC_PC_PATH), 62, 14, 98, 8),
    At(Value(IDC_HP_PATH), 225, 14, 99, 8),
    At(Value(IDC_PC_SUMMARY), 5, 206, 154, 9),
    At(Value(IDC_HP_SUMMARY), 168, 206, 154, 9),
    At({K::Frame, IDC_STATIC, {}}, 2, 204, 160, 13),
    At({K::Frame, IDC_STATIC, {}}, 165, 204, 161, 13),
    At({K::Frame, IDC_STATIC, {}}, 60, 11, 102, 13),
    At({K::Frame, IDC_STATIC, {}}, 223, 11, 103, 13),
};

// The three frames share IDC_STATIC with the labels, and FindControl returns "File:" for that
// identifier; the frames can be reached only by walking the table.
constexpr DialogControl kCopyProgress[] = {
    Label("File:"),
    Value(IDC_PROGRESS_FILE),
    Label("Done:"),
    Value(IDC_PROGRESS_DONE),
    Label("Total:"),
    Value(IDC_PROGRESS_TOTAL),
    {K::Frame, IDC_STATIC, {}},
    {K::Frame, IDC_STATIC, {}},
    {K::Frame, IDC_STATIC, {}},
    {K::DefPushButton, IDC_CANCEL, "Cancel"},
};

// The picture controls start hidden, so the dialog opens as a hex and ASCII view until code shows
// them.
constexpr DialogControl kViewFile[] = {
    {K::ListBox, IDC_HEX_LIST, {}, CTL_NOTIFY | CTL_WANTKEYS},
    {K::ScrollBar, IDC_HEX_SCROLL, {}},
    {K::CheckBox, IDC_ASCII, "ASCII"},
    Ok(),
    Help(),
    {K::PushButton, IDC_COPY_PICTURE, "Copy", CTL_HIDDEN},
    {K::PushButton, IDC_HEX_VIEW, "Hex-View", CTL_HIDDEN},
    {K::PushButton, IDC_GRAFIC, "Grafic", CTL_HIDDEN},
    {K::PushButton, IDC_NEXT_PICTURE, ">>", CTL_HIDDEN},
    {K::CheckBox, IDC_GRAYSCALE, "Grayscale", CTL_HIDDEN},
    {K::Static, IDC_PICTURE_NUMBER, "Pic: 1 / 2", CTL_HIDDEN},
};

// Mnemonics avoid each other here: "De&lete" takes l because D belongs to "Move &Down", and
// "Ar&guments" takes g because A belongs to "&Add".
constexpr DialogControl kTools[] = {
    Label("Menu &Contents:"),
    {K::ListBox, IDC_TOOL_LIST, {}},
    Label("C&ommand Line:"),
    Edit(IDC_TOOL_COMMAND, 0, CTL_OEMCONVERT),
    Label("&Menu Text:"),
    Edit(IDC_TOOL_MENU_TEXT, 0),
    Label("Ar&guments:"),
    Edit(IDC_TOOL_ARGUMENTS, 0),
    Label("&Initial Directory:"),
    Edit(IDC_TOOL_INIT_DIR, 0),
    {K::CheckBox, IDC_TOOL_ASK, "A&sk for Arguments"},
    {K::PushButton, IDC_TOOL_ADD, "&Add"},
    {K::PushButton, IDC_TOOL_DELETE, "De&lete"},
    {K::PushButton, IDC_TOOL_UP, "Move &Up"},
    {K::PushButton, IDC_TOOL_DOWN, "Move &Down"},
    Ok(),
    Cancel(),
    Help(),
};

// The extra button separates an answer of no arguments from cancelling.
constexpr DialogControl kToolArguments[] = {
    Label("&Arguments:"),
    Edit(IDC_ARGUMENTS_EDIT, 0),
    Ok(),
    {K::PushButton, IDC_NO_ARGUMENTS, "&No Arguments"},
    Cancel(),
};

// The margin labels have no mnemonics; the group box's leads to the first field after it, the left
// margin.
constexpr DialogControl kPageSetup[] = {
    Label("Hea&der:"),
    Edit(IDC_HEADER, 64),
    Label("&Footer:"),
    Edit(IDC_FOOTER, 64),
    {K::GroupBox, IDC_STATIC, "&Margins"},
    Label("Left:"),
    Edit(IDC_MARGIN_LEFT, 15),
    Label("Top:"),
    Edit(IDC_MARGIN_TOP, 15),
    Label("Right:"),
    Edit(IDC_MARGIN_RIGHT, 15),
    Label("Bottom:"),
    Edit(IDC_MARGIN_BOTTOM, 15),
    Ok(),
    Cancel(),
    Help(),
};

constexpr DialogControl kPrintProgress[] = {
    Value(IDC_PRINT_FILE),
    Value(IDC_PRINT_PRINTER),
    Value(IDC_PRINT_PAGE),
    {K::DefPushButton, IDC_CANCEL, "Cancel"},
};

constexpr DialogControl kAbout[] = {
    {K::Frame, IDC_LINE_TOP, {}},   {K::Frame, IDC_LINE_BOTTOM, {}},       {K::OwnerButton, IDC_BANNER, {}},
    Value(IDC_VERSION, CTL_CENTER), {K::OwnerButton, IDC_ICON_BUTTON, {}}, Ok(),
};

// Differs from the About box in having no OK button, a disabled banner and a bottom line that
// starts hidden.
constexpr DialogControl kSplash[] = {
    {K::Frame, IDC_LINE_TOP, {}},
    {K::Frame, IDC_LINE_BOTTOM, {}, CTL_HIDDEN},
    {K::OwnerButton, IDC_BANNER, {}, CTL_DISABLED},
    Value(IDC_VERSION, CTL_CENTER),
    {K::OwnerButton, IDC_ICON_BUTTON, {}},
};

constexpr DialogControl kBackup[] = {
    Label("&Description:"),
    Edit(IDC_BACKUP_DESCRIPTION, 80),
    Label("&Password:"),
    Edit(IDC_PASSWORD, 16, CTL_PASSWORD),
    {K::GroupBox, IDC_STATIC, "&Available Drives"},
    {K::RadioButton, IDC_DRIVE_A, "A:"},
    {K::RadioButton, IDC_DRIVE_B, "B:"},
    {K::RadioButton, IDC_DRIVE_C, "C:"},
    {K::CheckBox, IDC_COMPRESS, "&Compress"},
    Ok(),
    Cancel(),
    Help(),
};

// The description is shown here but typed in kBackup, under the same identifier. Keep the password
// limit equal in both tables, or a password accepted for a backup might not fit when restoring.
constexpr DialogControl kRestore[] = {
    {K::GroupBox, IDC_STATIC, "&Available Drives"},
    {K::RadioButton, IDC_DRIVE_A, "A:"},
    {K::RadioButton, IDC_DRIVE_B, "B:"},
    {K::RadioButton, IDC_DRIVE_C, "C:"},
    Label("Description:"),
    Value(IDC_BACKUP_DESCRIPTION),
    {K::Static, IDC_PASSWORD_LABEL, "&Password:"},
    Edit(IDC_PASSWORD, 16, CTL_PASSWORD),
    Label("Saved at:"),
    Value(IDC_BACKUP_TIME),
    Ok(),
    Cancel(),
    Help(),
};

// Must stay sorted by ascending dialog number, because FindDialog searches it by halves; a new
// entry goes where its number belongs, not beside a related dialog. The view form alone has a
// size: its frames end at 165 + 161 = 326 and 204 + 13 = 217, inside 340 by 223.
constexpr DialogResource kDialogs[] = {
    {IDD_RENAME, "Rename", kRename},
    {IDD_CREATE_DIR, "Create Directory", kCreateDir},
    {IDD_SEARCH_FILE, "Search File", kSearchFile},
    {IDD_SELECT_DRIVE, "Select Drive", kSelectDrive},
    {IDD_DRIVE_SCAN, "Reading Drive Info ...", kDriveScan},
    {IDD_FILTER, "Filter", kFilter},
    {IDD_SELECT_FILES, "Select Files", kSelectFiles},
    {IDD_PROGRAM_EDITOR, "Edit %s", kProgramEditor},
    {IDD_SERIAL, "Serial Communication", kSerial},
    {IDD_NAME_LIST, "Search Result", kNameList},
    {IDD_VIEW_FORM, {}, kViewForm, {0, 0, 340, 223}},
    {IDD_COPY_PROGRESS, "Copy", kCopyProgress},
    {IDD_VIEW_FILE, "View", kViewFile},
    {IDD_TOOLS, "Tools", kTools},
    {IDD_TOOL_ARGUMENTS, {}, kToolArguments},
    {IDD_PAGE_SETUP, "Page Setup", kPageSetup},
    {IDD_PRINT_PROGRESS, "Print File ...", kPrintProgress},
    {IDD_ABOUT, "Info", kAbout},
    {IDD_BACKUP, "Backup HP", kBackup},
    {IDD_RESTORE, "Restore HP", kRestore},
    {IDD_SPLASH, {}, kSplash},
};

}  // namespace

std::span<const DialogResource> Dialogs() { return kDialogs; }

const DialogResource* FindDialog(unsigned id) {
  const auto it = std::lower_bound(std::begin(kDialogs), std::end(kDialogs), id,
                                   [](const DialogResource& d, unsigned v) { return d.id < v; });
  // For an unknown number lower_bound stops at the next larger entry or at the end, so the end is
  // ruled out first and the number then compared.
  return it != std::end(kDialogs) && it->id == id ? it : nullptr;
}

// A linear search, since the controls stand in dialog order rather than by number. With repeated
// identifiers the first one wins.
const DialogControl* FindControl(const DialogResource& dialog, unsigned control) {
  for (const DialogControl& c : dialog.controls) {
    if (c.id == control) return &c;
  }
  return nullptr;
}

}  // namespace vd::res
