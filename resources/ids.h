// Named constants for the program's resources. Each constant's value is the
// resource number the program uses: IDS_ strings, ID_ commands, IDD_ dialogs,
// IDC_ controls, IDR_/IDB_ menus, accelerator tables and bitmaps.
#pragma once

namespace vd::res {

// ---- Strings ---------------------------------------------------------------
inline constexpr unsigned IDS_DOC_TEMPLATE = 2;          // "VARDEL\nOrvane\nTESSEL Document"
inline constexpr unsigned IDS_FILES_BYTES = 3;           // "%1 file(s), %2 Bytes"
inline constexpr unsigned IDS_ERROR = 5;                 // caption "Error"
inline constexpr unsigned IDS_HP_FILE_SYSTEM = 7;        // caption "HP File System"
inline constexpr unsigned IDS_GENERAL_ERROR = 10;
inline constexpr unsigned IDS_INVALID_FILE_NAME = 12;
inline constexpr unsigned IDS_FUNCTION_NOT_SUPPORTED = 15;
inline constexpr unsigned IDS_DRIVE_NOT_READY = 21;
inline constexpr unsigned IDS_DRIVE_FULL = 23;
inline constexpr unsigned IDS_WRITE_ERROR = 25;
inline constexpr unsigned IDS_NO_CONNECTION = 27;
inline constexpr unsigned IDS_CONFIRMATION = 33;         // caption "Confirmation"
inline constexpr unsigned IDS_FILES_DONE = 34;           // "%1 of %2 file(s)"
inline constexpr unsigned IDS_COULD_NOT_OPEN = 35;       // "Could not open %1"
inline constexpr unsigned IDS_COPY_TO_PC = 36;
inline constexpr unsigned IDS_COPY_TO_HP = 37;
inline constexpr unsigned IDS_MOVE_TO_PC = 38;
inline constexpr unsigned IDS_MOVE_TO_HP = 39;
inline constexpr unsigned IDS_FILE_EXISTS_OVERWRITE = 40;
inline constexpr unsigned IDS_PC_STATUS = 41;            // printf format
inline constexpr unsigned IDS_HP_STATUS = 42;            // printf format
inline constexpr unsigned IDS_DIRECTORIES = 43;          // "%d directories"
inline constexpr unsigned IDS_CAPSLOCK = 109;
inline constexpr unsigned IDS_NUMLOCK = 110;
inline constexpr unsigned IDS_SCROLLLOCK = 111;
inline constexpr unsigned IDS_HP_DETECTED = 123;
inline constexpr unsigned IDS_NO_HP_DETECTED = 124;
inline constexpr unsigned IDS_TESTING_PORT = 128;        // printf format
inline constexpr unsigned IDS_FIRST_TIME_SETUP = 129;
inline constexpr unsigned IDS_INITIALISING = 134;
inline constexpr unsigned IDS_APP_TITLE = 57344;         // "VARDEL"

}  // namespace vd::res
