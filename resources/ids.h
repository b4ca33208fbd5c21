// Named constants for the program's resources. Each constant's value is the
// resource number the program uses: IDS_ strings, ID_ commands (a command's
// status-bar prompt is the string of the same number), IDD_ dialogs, IDC_
// controls, IDR_ menus and accelerator tables, IDB_/IDI_ bitmaps and icons.
#pragma once

namespace vd::res {

// ---- Strings ---------------------------------------------------------------
inline constexpr unsigned IDS_DOC_TEMPLATE = 2;    // "VARDEL\nOrvane\nTESSEL Document"
inline constexpr unsigned IDS_FILES_BYTES = 3;     // "%1 file(s), %2 Bytes"
inline constexpr unsigned IDS_ERROR = 5;           // caption "Error"
inline constexpr unsigned IDS_HP_FILE_SYSTEM = 7;  // caption "HP File System"
inline constexpr unsigned IDS_NOT_ENOUGH_MEMORY = 8;
inline constexpr unsigned IDS_GENERAL_ERROR = 10;
inline constexpr unsigned IDS_INVALID_DIR_NAME = 11;
inline constexpr unsigned IDS_INVALID_FILE_NAME = 12;
inline constexpr unsigned IDS_ACCESS_DENIED = 13;
inline constexpr unsigned IDS_FUNCTION_NOT_SUPPORTED = 15;
inline constexpr unsigned IDS_DRIVE_NOT_READY = 21;
inline constexpr unsigned IDS_DRIVE_FULL = 23;
inline constexpr unsigned IDS_WRITE_ERROR = 25;
inline constexpr unsigned IDS_CONNECTING = 26;  // our own: the palmtop pane while connecting
inline constexpr unsigned IDS_NO_CONNECTION = 27;
inline constexpr unsigned IDS_DIR_NOT_EMPTY = 28;
inline constexpr unsigned IDS_COULD_NOT_CREATE_DIR = 29;
inline constexpr unsigned IDS_DELETE_QUESTION = 30;     // "Delete %1 ?"
inline constexpr unsigned IDS_COULD_NOT_DELETE = 31;    // "Could not delete file %1"
inline constexpr unsigned IDS_DELETE_MOVED_FILES = 32;  // the Move command's question
inline constexpr unsigned IDS_CONFIRMATION = 33;        // caption "Confirmation"
inline constexpr unsigned IDS_FILES_DONE = 34;          // "%1 of %2 file(s)"
inline constexpr unsigned IDS_COULD_NOT_OPEN = 35;      // "Could not open %1"
inline constexpr unsigned IDS_COPY_TO_PC = 36;
inline constexpr unsigned IDS_COPY_TO_HP = 37;
inline constexpr unsigned IDS_MOVE_TO_PC = 38;
inline constexpr unsigned IDS_MOVE_TO_HP = 39;
inline constexpr unsigned IDS_FILE_EXISTS_OVERWRITE = 40;  // "File %1 already exists.\nOverwrite?"
inline constexpr unsigned IDS_PC_STATUS = 41;              // printf format
inline constexpr unsigned IDS_HP_STATUS = 42;              // printf format
inline constexpr unsigned IDS_DIRECTORIES = 43;            // "%d directories"
inline constexpr unsigned IDS_NEW_PROGRAM_TEXT = 66;       // " "
inline constexpr unsigned IDS_FILE_TOO_LARGE = 67;
inline constexpr unsigned IDS_NEW_FILE_NAME = 68;  // "NEW.TXT"
inline constexpr unsigned IDS_NO_MEMORY_FOR_OPERATION = 69;
inline constexpr unsigned IDS_SAVE_CHANGES = 70;
inline constexpr unsigned IDS_SAVE_FAILED_EXIT = 71;
inline constexpr unsigned IDS_EDITOR_FILTER = 72;  // file-dialog filter
inline constexpr unsigned IDS_SEARCH_NOT_FOUND = 73;
inline constexpr unsigned IDS_INVALID_VALUE = 74;
inline constexpr unsigned IDS_NO_BRACE = 75;
inline constexpr unsigned IDS_SAVE_FAILED_CONTINUE = 76;
inline constexpr unsigned IDS_DEFAULT_HEADER = 78;  // "&f&c"
inline constexpr unsigned IDS_DEFAULT_FOOTER = 79;  // "- &p -&c"
inline constexpr unsigned IDS_PRINT_FAILED = 80;    // our own: "%1 could not be printed: %2"
inline constexpr unsigned IDS_PAGE = 81;            // "Page %d"
inline constexpr unsigned IDS_SEND_FAILED_SAVE_PC = 82;
inline constexpr unsigned IDS_VERSION = 83;  // "Version 1.0"
inline constexpr unsigned IDS_COULD_NOT_OPEN_FILE = 84;
inline constexpr unsigned IDS_RECEIVING_FILE = 85;
inline constexpr unsigned IDS_SENDING_FILE = 86;
inline constexpr unsigned IDS_SAVING_FILES = 87;
inline constexpr unsigned IDS_RESTORING_FILES = 88;
inline constexpr unsigned IDS_BAD_BACKUP_FORMAT = 89;
inline constexpr unsigned IDS_INVALID_PASSWORD = 90;
inline constexpr unsigned IDS_DRIVE_DIFFERS = 91;
inline constexpr unsigned IDS_TIP_VIEW = 92;  // main toolbar tips 92..108
inline constexpr unsigned IDS_TIP_HP_CONNECTION = 108;
inline constexpr unsigned IDS_CAPSLOCK = 109;
inline constexpr unsigned IDS_NUMLOCK = 110;
inline constexpr unsigned IDS_SCROLLLOCK = 111;
inline constexpr unsigned IDS_TIP_NEW = 112;  // editor toolbar tips 112..118
inline constexpr unsigned IDS_TIP_PRINT = 118;
inline constexpr unsigned IDS_TIP_POSITION = 119;
inline constexpr unsigned IDS_TIP_TEXT_SIZE = 120;
inline constexpr unsigned IDS_TIP_OVERWRITE = 121;
inline constexpr unsigned IDS_EDIT_TITLE = 122;  // "Edit %s"
inline constexpr unsigned IDS_HP_DETECTED = 123;
inline constexpr unsigned IDS_NO_HP_DETECTED = 124;
inline constexpr unsigned IDS_TESTING_PORT = 128;  // printf format
inline constexpr unsigned IDS_FIRST_TIME_SETUP = 129;
inline constexpr unsigned IDS_BACKUP_FILTER = 130;  // file-dialog filter
inline constexpr unsigned IDS_NOT_SAVED_LIST = 131;
inline constexpr unsigned IDS_NOT_RESTORED_LIST = 132;
inline constexpr unsigned IDS_NOT_COPIED_LIST = 133;
inline constexpr unsigned IDS_INITIALISING = 134;
inline constexpr unsigned IDS_READ_ONLY_SUFFIX = 138;  // " [read only]"
inline constexpr unsigned IDS_POPUP_FILE = 32883;      // menu-bar popup prompts
inline constexpr unsigned IDS_POPUP_CLIPBOARD = 32884;
inline constexpr unsigned IDS_POPUP_SEARCH = 32885;
inline constexpr unsigned IDS_POPUP_EDITOR_OPTIONS = 32886;
inline constexpr unsigned IDS_POPUP_HELP = 32887;
inline constexpr unsigned IDS_POPUP_DISK = 32888;
inline constexpr unsigned IDS_POPUP_TREE = 32889;
inline constexpr unsigned IDS_POPUP_VIEW = 32890;
inline constexpr unsigned IDS_POPUP_HP = 32891;
inline constexpr unsigned IDS_POPUP_TOOLS = 32892;
inline constexpr unsigned IDS_POPUP_OPTIONS = 32893;
inline constexpr unsigned IDS_APP_TITLE = 57344;     // "VARDEL"
inline constexpr unsigned IDS_IDLE_MESSAGE = 57345;  // "Press F1 for Help."

// ---- Commands of the main window -----------------------------------------------
inline constexpr unsigned ID_SELECT_DRIVE = 32769;
inline constexpr unsigned ID_REFRESH = 32770;
inline constexpr unsigned ID_EXPAND_ONE_LEVEL = 32771;
inline constexpr unsigned ID_EXPAND_BRANCH = 32772;
inline constexpr unsigned ID_EXPAND_ALL = 32773;
inline constexpr unsigned ID_COLLAPSE_BRANCH = 32774;
inline constexpr unsigned ID_VIEW_FILE = 32775;
inline constexpr unsigned ID_EDIT_FILE = 32776;
inline constexpr unsigned ID_MOVE = 32777;
inline constexpr unsigned ID_COPY = 32778;
inline constexpr unsigned ID_DELETE = 32779;
inline constexpr unsigned ID_RENAME = 32780;
inline constexpr unsigned ID_CREATE_DIR = 32782;
inline constexpr unsigned ID_SEARCH_FILE = 32783;
inline constexpr unsigned ID_TREE = 32784;
inline constexpr unsigned ID_SORT_BY_NAME = 32785;
inline constexpr unsigned ID_SORT_BY_TYPE = 32786;
inline constexpr unsigned ID_SORT_BY_SIZE = 32787;
inline constexpr unsigned ID_SORT_BY_DATE = 32788;
inline constexpr unsigned ID_SELECT = 32789;
inline constexpr unsigned ID_DESELECT_ALL = 32790;
inline constexpr unsigned ID_CONFIRMATION = 32792;
inline constexpr unsigned ID_CONNECT = 32794;
inline constexpr unsigned ID_DISCONNECT = 32795;
inline constexpr unsigned ID_SERIAL_SETTINGS = 32796;
inline constexpr unsigned ID_FILTER = 32797;
inline constexpr unsigned ID_INCLUDE_SUBDIRS = 32798;
inline constexpr unsigned ID_HELP_CONNECTING = 32801;  // "Connecting The &Link"
inline constexpr unsigned ID_HELP_GENERAL = 32802;     // help context of unmapped requests
inline constexpr unsigned ID_HELP_CONNECTING_TOPIC = 32803;
inline constexpr unsigned ID_TOOLS_CONFIGURE = 32804;
inline constexpr unsigned ID_TOOL_FIRST = 32805;  // Tools menu items 32805 + i
inline constexpr unsigned ID_TOOL_LAST = 32836;
inline constexpr unsigned ID_HELP_TOOLS = 32840;      // help context of every Tools item
inline constexpr unsigned ID_CONNECT_TOGGLE = 32841;  // toolbar connect-or-disconnect
inline constexpr unsigned ID_ADD_HELP = 32842;        // the extra "AddHelp" Help item
inline constexpr unsigned ID_PC_ON_LEFT = 32843;
inline constexpr unsigned ID_HELP_EDITOR_TOPIC = 32880;  // help topic of "Help On The Editor"
inline constexpr unsigned ID_BACKUP = 32901;
inline constexpr unsigned ID_RESTORE = 32902;
inline constexpr unsigned ID_HELP_USING_TOPIC = 32906;  // help context of "How To Use Help"
inline constexpr unsigned ID_REREAD = 32907;            // reread after activation (no menu entry)
inline constexpr unsigned ID_COPY_NO_MENU = 32909;      // Copy without menu entry
inline constexpr unsigned ID_FILE_NEW = 57600;
inline constexpr unsigned ID_APP_ABOUT = 57664;
inline constexpr unsigned ID_APP_EXIT = 57665;
inline constexpr unsigned ID_HELP_INDEX = 57666;    // "&Contents"
inline constexpr unsigned ID_HELP_USING = 57667;    // "&How To Use Help"
inline constexpr unsigned ID_CONTEXT_HELP = 57668;  // Shift+F1
inline constexpr unsigned ID_HELP = 57669;          // F1

// ---- Commands of the program editor --------------------------------------------
inline constexpr unsigned ID_EDITOR_HELP = 32863;  // "Help On The &Editor"
inline constexpr unsigned ID_EDITOR_NEW = 32868;
inline constexpr unsigned ID_EDITOR_OPEN = 32869;
inline constexpr unsigned ID_EDITOR_SAVE = 32870;
inline constexpr unsigned ID_EDITOR_SAVE_AS = 32871;
inline constexpr unsigned ID_EDITOR_PRINT = 32872;
inline constexpr unsigned ID_EDITOR_PAGE_LAYOUT = 32873;
inline constexpr unsigned ID_EDITOR_PRINT_SETUP = 32874;
inline constexpr unsigned ID_EDITOR_SEND_TO_HP = 32875;
inline constexpr unsigned ID_EDITOR_EXIT = 32876;
inline constexpr unsigned ID_EDITOR_FIND_BRACE = 32877;
inline constexpr unsigned ID_EDITOR_SYNTAX_COLOR = 32878;
inline constexpr unsigned ID_EDITOR_PRINT_PREVIEW = 32879;  // our own: "Print Pre&view..."
inline constexpr unsigned ID_EDIT_CLEAR = 57632;
inline constexpr unsigned ID_EDIT_COPY = 57634;
inline constexpr unsigned ID_EDIT_CUT = 57635;
inline constexpr unsigned ID_EDIT_FIND = 57636;
inline constexpr unsigned ID_EDIT_PASTE = 57637;
inline constexpr unsigned ID_EDIT_REPEAT = 57640;  // "Find &Next"
inline constexpr unsigned ID_EDIT_REPLACE = 57641;
inline constexpr unsigned ID_EDIT_UNDO = 57643;

// ---- Status-bar indicators (the pane's text is the string of the same number) ----
inline constexpr unsigned ID_INDICATOR_CAPS = 59137;      // "CAP"
inline constexpr unsigned ID_INDICATOR_NUM = 59138;       // "NUM"
inline constexpr unsigned ID_INDICATOR_SCRL = 59139;      // "SCRL"
inline constexpr unsigned ID_INDICATOR_POSITION = 59142;  // width template "0000000000"
inline constexpr unsigned ID_INDICATOR_OVR = 59143;       // "OV"
inline constexpr unsigned ID_INDICATOR_SIZE = 59144;      // width template "000000"
inline constexpr unsigned ID_EDITOR_TOOLBAR = 0xE800;
inline constexpr unsigned ID_EDITOR_STATUSBAR = 0xE801;

// ---- Menus, accelerator tables, bitmaps, icons, cursors, data ---------------------
inline constexpr unsigned IDR_MAINFRAME = 2;  // menu 2, accelerator table 2, template 2
inline constexpr unsigned IDR_EDITOR = 137;   // menu 137, accelerator table 137
inline constexpr unsigned IDR_KEYWORDS = 1;   // raw data: keyword list
inline constexpr unsigned IDB_MAIN_TOOLBAR = 120;
inline constexpr unsigned IDB_EDITOR_TOOLBAR = 159;
inline constexpr unsigned IDB_BANNER = 147;
inline constexpr unsigned IDB_FOLDERS = 150;
inline constexpr unsigned IDB_LOGO = 153;
inline constexpr unsigned IDB_SECOND_PICTURE = 154;
inline constexpr unsigned IDI_PROGRAM = 2;
inline constexpr unsigned IDI_PC = 115;
inline constexpr unsigned IDI_HP_CONNECTED = 116;
inline constexpr unsigned IDI_HP_DISCONNECTED = 117;
inline constexpr unsigned IDCUR_ICON_BUTTON = 111;  // cursor over the program-icon button
// Drag-and-drop cursors between the panes.
inline constexpr unsigned IDCUR_MOVE_ONE = 300;
inline constexpr unsigned IDCUR_COPY_ONE = 301;
inline constexpr unsigned IDCUR_MOVE_SEVERAL = 302;
inline constexpr unsigned IDCUR_COPY_SEVERAL = 303;
inline constexpr unsigned IDCUR_NO_DROP = 134;

// ---- Dialogs ---------------------------------------------------------------------
inline constexpr unsigned IDD_RENAME = 101;
inline constexpr unsigned IDD_CREATE_DIR = 102;
inline constexpr unsigned IDD_SEARCH_FILE = 104;
inline constexpr unsigned IDD_SELECT_DRIVE = 105;
inline constexpr unsigned IDD_DRIVE_SCAN = 106;  // "Reading Drive Info ..."
inline constexpr unsigned IDD_FILTER = 107;
inline constexpr unsigned IDD_SELECT_FILES = 108;
inline constexpr unsigned IDD_PROGRAM_EDITOR = 109;
inline constexpr unsigned IDD_SERIAL = 111;
inline constexpr unsigned IDD_NAME_LIST = 112;  // "Search Result"
inline constexpr unsigned IDD_VIEW_FORM = 113;  // the two-pane form
inline constexpr unsigned IDD_COPY_PROGRESS = 114;
inline constexpr unsigned IDD_VIEW_FILE = 115;
inline constexpr unsigned IDD_TOOLS = 130;
inline constexpr unsigned IDD_TOOL_ARGUMENTS = 131;
inline constexpr unsigned IDD_PAGE_SETUP = 142;
inline constexpr unsigned IDD_PRINT_PROGRESS = 143;
inline constexpr unsigned IDD_ABOUT = 144;
inline constexpr unsigned IDD_BACKUP = 145;
inline constexpr unsigned IDD_RESTORE = 146;
inline constexpr unsigned IDD_SPLASH = 147;

// ---- Controls (numbers are per dialog; several dialogs share a number) ------------
// The OK and Cancel buttons (the message-box answers IDOK and IDCANCEL are in platform/msgbox.h).
inline constexpr unsigned IDC_OK = 1;
inline constexpr unsigned IDC_CANCEL = 2;
inline constexpr unsigned IDC_HELP = 101;  // "&Help" of every dialog that has one
// Rename 101, Create Directory 102, Filter 107.
inline constexpr unsigned IDC_DIRECTORY = 104;
inline constexpr unsigned IDC_FROM = 105;
inline constexpr unsigned IDC_NAME_EDIT = 106;  // "&To:", "&Name:", filter edit
// Search File 104.
inline constexpr unsigned IDC_SEARCH_PATTERN = 114;
inline constexpr unsigned IDC_SEARCH_START = 116;
inline constexpr unsigned IDC_SEARCH_SUBDIRS = 117;
// Select Drive 105.
inline constexpr unsigned IDC_DRIVE_LIST = 118;
// Select Files 108.
inline constexpr unsigned IDC_SELECT_PATTERN = 119;
// Serial Communication 111.
inline constexpr unsigned IDC_PORT = 123;
inline constexpr unsigned IDC_BAUD_1200 = 124;  // radio buttons 124..130
inline constexpr unsigned IDC_BAUD_2400 = 125;
inline constexpr unsigned IDC_BAUD_4800 = 126;
inline constexpr unsigned IDC_BAUD_9600 = 127;
inline constexpr unsigned IDC_BAUD_19200 = 128;
inline constexpr unsigned IDC_BAUD_38400 = 129;
inline constexpr unsigned IDC_BAUD_57600 = 130;
inline constexpr unsigned IDC_DETECT = 197;
inline constexpr unsigned IDC_SERIAL_STATUS = 199;
// Name list 112.
inline constexpr unsigned IDC_NAME_LIST = 126;
// Two-pane form 113.
inline constexpr unsigned IDC_HP_ICON_OFF = 128;
inline constexpr unsigned IDC_PC_DRIVES = 129;
inline constexpr unsigned IDC_HP_FILES = 130;
inline constexpr unsigned IDC_PC_FILES = 131;
inline constexpr unsigned IDC_PC_ICON = 132;
inline constexpr unsigned IDC_HP_DRIVES = 133;
inline constexpr unsigned IDC_HP_PATH = 134;
inline constexpr unsigned IDC_PC_PATH = 135;
inline constexpr unsigned IDC_PC_SUMMARY = 136;
inline constexpr unsigned IDC_HP_SUMMARY = 137;
inline constexpr unsigned IDC_PC_TREE = 138;
inline constexpr unsigned IDC_HP_TREE = 140;
inline constexpr unsigned IDC_HP_ICON_ON = 142;
// Drive scan 106.
inline constexpr unsigned IDC_SCAN_DIR = 141;
// Copy progress 114.
inline constexpr unsigned IDC_PROGRESS_DONE = 143;
inline constexpr unsigned IDC_PROGRESS_FILE = 144;
inline constexpr unsigned IDC_PROGRESS_TOTAL = 145;
// View 115.
inline constexpr unsigned IDC_HEX_LIST = 147;
inline constexpr unsigned IDC_HEX_SCROLL = 149;
inline constexpr unsigned IDC_GRAYSCALE = 154;
inline constexpr unsigned IDC_ASCII = 155;
inline constexpr unsigned IDC_HEX_VIEW = 170;
inline constexpr unsigned IDC_COPY_PICTURE = 171;
inline constexpr unsigned IDC_GRAFIC = 172;
inline constexpr unsigned IDC_NEXT_PICTURE = 173;
inline constexpr unsigned IDC_PICTURE_NUMBER = 190;
// Tools 130 and tool arguments 131.
inline constexpr unsigned IDC_TOOL_LIST = 110;
inline constexpr unsigned IDC_TOOL_MENU_TEXT = 111;
inline constexpr unsigned IDC_TOOL_COMMAND = 112;
inline constexpr unsigned IDC_TOOL_ARGUMENTS = 113;
inline constexpr unsigned IDC_TOOL_INIT_DIR = 114;
inline constexpr unsigned IDC_TOOL_ASK = 119;
inline constexpr unsigned IDC_TOOL_UP = 120;
inline constexpr unsigned IDC_TOOL_DOWN = 121;
inline constexpr unsigned IDC_TOOL_ADD = 122;
inline constexpr unsigned IDC_TOOL_DELETE = 123;
inline constexpr unsigned IDC_ARGUMENTS_EDIT = 152;
inline constexpr unsigned IDC_NO_ARGUMENTS = 3;  // "&No Arguments" (our number)
// Program editor 109.
inline constexpr unsigned IDC_EDITOR = 175;
// Page Setup 142.
inline constexpr unsigned IDC_HEADER = 176;
inline constexpr unsigned IDC_FOOTER = 177;
inline constexpr unsigned IDC_MARGIN_LEFT = 178;
inline constexpr unsigned IDC_MARGIN_TOP = 179;
inline constexpr unsigned IDC_MARGIN_RIGHT = 180;
inline constexpr unsigned IDC_MARGIN_BOTTOM = 181;
// Print progress 143.
inline constexpr unsigned IDC_PRINT_FILE = 179;
inline constexpr unsigned IDC_PRINT_PRINTER = 180;
inline constexpr unsigned IDC_PRINT_PAGE = 181;
// About 144 and splash 147.
inline constexpr unsigned IDC_LINE_TOP = 1000;
inline constexpr unsigned IDC_LINE_BOTTOM = 1001;
inline constexpr unsigned IDC_BANNER = 1002;
inline constexpr unsigned IDC_VERSION = 1003;
inline constexpr unsigned IDC_ICON_BUTTON = 1008;
// Backup 145 and Restore 146.
inline constexpr unsigned IDC_BACKUP_DESCRIPTION = 191;
inline constexpr unsigned IDC_DRIVE_A = 192;
inline constexpr unsigned IDC_DRIVE_B = 193;
inline constexpr unsigned IDC_DRIVE_C = 194;
inline constexpr unsigned IDC_PASSWORD_LABEL = 195;
inline constexpr unsigned IDC_BACKUP_TIME = 196;
inline constexpr unsigned IDC_COMPRESS = 1004;
inline constexpr unsigned IDC_PASSWORD = 1008;

}  // namespace vd::res
