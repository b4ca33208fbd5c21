/*
 * Pins the program's string table: the exact wording of the fixed texts, the order and uniqueness
 * of the numbers, and the result for numbers that have no string. It also checks how placeholders
 * are filled in. LoadString finds a text by its number, FormatString does the same and then
 * inserts arguments, and FormatText works on a template passed in directly. Since an empty result
 * stands for an unknown number, the table itself may not contain empty texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/ids.h"
#include "resources/string_table.h"
#include "resources/strings.h"

namespace vd::res {
namespace {

// One row of the expected table: a string number and the text that must be stored under it.
struct Expected {
  unsigned id;
  // Compared up to its terminating null. Adjacent literals in the rows below are joined by the
  // compiler, so a long message spread over several source lines is still one text without added
  // breaks.
  const char* text;
};

// Every string whose text is fixed for the program: messages, captions,
// file-dialog filters, printf formats, status and tool-tip texts and the
// command prompts, byte for byte ("\n" a line break). The Move question's
// text is fixed but its number (32) is our own. Not listed are the prompts of
// the editor's and the framework's standard commands, whose wording is ours.
const Expected kFixed[] = {
    {2, "VARDEL\nOrvane\nTESSEL Document"},
    {3, "%1 file(s), %2 Bytes"},
    {5, "Error"},
    {7, "HP File System"},
    {8, "Not enough memory."},
    {10, "General error."},
    {11, "Invalid directory name."},
    {12, "Invalid file name."},
    {13, "Access denied."},
    {15, "Function not supported."},
    {21, "Drive not ready (no medium installed)."},
    {23, "Drive full. No free space available."},
    {25, "Write error occurred."},
    {27,
     "No connection to the HP Palmtop.\n\n1. Check that your serial cable is connected to "
     "your PC and your HP Palmtop.\n2. Make sure that the filer application is running on "
     "your HP and server mode is enabled."},
    {28, "Directory not empty or not found."},
    {29, "Could not create directory."},
    {30, "Delete %1 ?"},
    {31, "Could not delete file %1"},
    {32, "Delete moved file(s) from source directory?"},
    {33, "Confirmation"},
    {34, "%1 of %2 file(s)"},
    {35, "Could not open %1"},
    {36, "Copy files to PC"},
    {37, "Copy files to HP"},
    {38, "Move files to PC"},
    {39, "Move files to HP"},
    {40, "File %1 already exists.\nOverwrite?"},
    {41, "%4.1f MB capacity, %d%% free, %d file(s) selected, %ld Bytes"},
    {42, "%4.1f KB free, %d file(s) selected, %ld Bytes"},
    {43, "%d directories"},
    {66, " "},
    {67, "File too large for the Editor."},
    {68, "NEW.TXT"},
    {69, "Not enough memory to complete operation."},
    {70, "Do you want to save changes?"},
    {71, "Saving was unsuccessful. Exit Editor?"},
    {72, "All files (*.*)|*.*|Text files (*.TXT)|*.TXT|BASIC files (*.BAS)|*.BAS||"},
    {73, "The search string could not be found."},
    {74, "The given value is invalid."},
    {75, "No suitable brace found."},
    {76, "The file has not been saved successfully. Continue?"},
    {78, "&f&c"},
    {79, "- &p -&c"},
    {81, "Page %d"},
    {82, "Sending the program to the HP Palmtop was not successful. Save program to PC?"},
    {83, "Version 1.0"},
    {84, "Could not open file."},
    {85, "Receiving file from HP ..."},
    {86, "Sending file to HP ..."},
    {87, "Saving file(s)..."},
    {88, "Restoring file(s)..."},
    {89, "File has not valid VARDEL backup format."},
    {90, "Invalid Password!"},
    {91, "Warning! Selected drive is different from backup drive."},
    {92, "View"},
    {93, "Edit"},
    {94, "Copy"},
    {95, "Move"},
    {96, "Delete"},
    {97, "Rename"},
    {98, "Create Directory"},
    {99, "Search"},
    {100, "Refresh"},
    {101, "Tree / Filelist"},
    {102, "Sort By Name"},
    {103, "Sort By Type"},
    {104, "Sort By Size"},
    {105, "Sort By Date"},
    {106, "Select"},
    {107, "Deselect"},
    {108, "HP Connection"},
    {109, "CapsLock"},
    {110, "NumLock"},
    {111, "ScrollLock"},
    {112, "New"},
    {113, "Open"},
    {114, "Save"},
    {115, "Cut"},
    {116, "Copy"},
    {117, "Paste"},
    {118, "Print"},
    {119, "Cursor: Column / Row"},
    {120, "Text Size"},
    {121, "Insert / Overwrite"},
    {122, "Edit %s"},
    {123, "HP Palmtop detected."},
    {124,
     "No HP Palmtop was detected.\n\n1. Check that your serial cable is connected to your "
     "PC and your HP Palmtop.\n2. Make sure that the filer application is running on your "
     "HP and server mode is enabled."},
    {128, "Testing COM%d with %u baud ..."},
    {129,
     "For the setup of the HP Palmtop connection please do the following:\n\n1. connect "
     "the cable between PC and HP\n2. start HP Filemanager\n3. HP Remote Settings to "
     "19200 Baud and Server-Mode 'ON'\n4. press OK"},
    {130, "Vardel (*.VBK)|*.VBK||"},
    {131, "List of files not saved"},
    {132, "List of files not restored"},
    {133, "List of files not copied"},
    {134, "Initialising Vardel"},
    {138, " [read only]"},
    {32769, "Selects a drive."},
    {32770, "Refreshes the file system information of the current drive."},
    {32771, "Expands the current branch to the next level."},
    {32772, "Expands the complete branch."},
    {32773, "Expands the complete directory tree."},
    {32774, "Collapses the complete branch."},
    {32775, "Displays the file contents."},
    {32776, "Allows editing the selected file."},
    {32777, "Moves the file or the selection of files to the other file system."},
    {32778, "Copies the file or the selection of files to the other file system."},
    {32779, "Deletes the file or the selection of files."},
    {32780, "Renames the file."},
    {32782, "Creates a new subdirectory at the current position."},
    {32783, "Searches for a specific file."},
    {32784, "Changes to directory outline mode."},
    {32785, "Sorts the active file list by the file name."},
    {32786, "Sorts the active file list by the file type."},
    {32787, "Sorts the active file list by the size of the files."},
    {32788, "Sorts the active file list by the dates of the files."},
    {32789, "Selects a range of files to tag."},
    {32790, "Deselects all the tagged files."},
    {32792, "Asks for confirmation before any destructive command."},
    {32794, "Allows a connection to a HP Palmtop."},
    {32795, "Disconnects from a HP Palmtop."},
    {32796, "Configures the serial communications settings."},
    {32797, "Selects a range of files to be displayed."},
    {32798, "Includes subdirectories when copying, deleting and moving."},
    {32801, "Provides Help on connecting the interface link."},
    {32804, "Configures the 'Tools' menu."},
    {32841, "Connects or disconnects the HP Palmtop."},
    {32843, "Shows the contents of the PC drive on the left side."},
    {32883, "Contains file functions."},
    {32884, "Contains Clipboard functions."},
    {32885, "Contains search and find functions."},
    {32886, "Contains more options."},
    {32887, "Contains Help functions."},
    {32888, "Contains disk functions."},
    {32889, "Contains directory functions."},
    {32890, "Contains view functions."},
    {32891, "Contains the HP functions."},
    {32892, "Contains tools."},
    {32893, "Contains more options."},
    {32901, "Saves a HP Palmtop drive to the PC."},
    {32902, "Restores a HP Palmtop drive."},
    {57344, "VARDEL"},
    {57345, "Press F1 for Help."},
    {57600, "Creates a new document."},
    {57665, "Quits the application; prompts to save documents."},
    {57666, "Lists Help topics."},
    {57667, "Displays instructions about how to use Help."},
    {59137, "CAP"},
    {59138, "NUM"},
    {59142, "0000000000"},
    {59143, "OV"},
    {59144, "000000"},
};

// Checks in one direction only: each listed string must exist with this text, while strings in the
// program's table that are not listed here go unreported. Changing a listed text therefore means
// changing both places.
TEST(StringTable, FixedTextsAreExact) {
  for (const auto& e : kFixed) {
    // Non-fatal, so one run reports all the differing strings, each with its number.
    EXPECT_EQ(LoadString(e.id), std::string_view(e.text)) << "string " << e.id;
  }
}

// The message-box captions other code loads by name.
TEST(StringTable, CaptionConstants) {
  // Goes through the named constants instead of plain numbers. If a constant were moved to another
  // string, the table test above would still pass and this one would fail.
  EXPECT_EQ(LoadString(IDS_ERROR), "Error");
  EXPECT_EQ(LoadString(IDS_HP_FILE_SYSTEM), "HP File System");
  EXPECT_EQ(LoadString(IDS_CONFIRMATION), "Confirmation");
}

TEST(StringTable, SortedUniqueAndNonEmpty) {
  const auto table = StringTable();
  // Without this an empty table would pass, because the loop would have nothing to check.
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 0; i < table.size(); ++i) {
    // An empty text could not be told apart from the answer for an unknown number, and the menu
    // test treats an empty prompt as missing.
    EXPECT_FALSE(table[i].text.empty()) << "string " << table[i].id;
    if (i > 0) {
      // Strictly less covers both order and uniqueness: 3 followed by 5 passes, while 5 followed
      // by 5 or by 3 fails. The first entry has no predecessor and is left out.
      EXPECT_LT(table[i - 1].id, table[i].id) << "after string " << table[i - 1].id;
    }
    // Equal data pointers show that the lookup reaches this very entry and returns a view of the
    // table's own text, not a copy.
    EXPECT_EQ(LoadString(table[i].id).data(), table[i].text.data());
  }
}

TEST(StringTable, UnknownNumbersGiveEmptyText) {
  // The numbers probe different places: 0 and 1 lie below the first string listed above, 4 falls
  // between 3 and 5, 9999 lies in the wide gap between 138 and 32769, and the last two are beyond
  // the highest listed number, 59144. Each must give an empty text, not a neighbouring string.
  for (unsigned id : {0u, 1u, 4u, 9999u, 65535u, 1000000u}) {
    EXPECT_TRUE(LoadString(id).empty()) << id;
  }
}

TEST(FormatString, ReplacesPlaceholdersOnlyOnce) {
  // The argument is inserted as it stands; the backslash in the path gets no special treatment.
  EXPECT_EQ(FormatString(IDS_COULD_NOT_OPEN, "C:\\A.TXT"), "Could not open C:\\A.TXT");
  // Text after the placeholder, including the line break, is carried over unchanged.
  EXPECT_EQ(FormatString(IDS_FILE_EXISTS_OVERWRITE, "X"), "File X already exists.\nOverwrite?");
  // Arguments are matched by number: "3" replaces %1 and "10" replaces %2 in "%1 of %2 file(s)".
  EXPECT_EQ(FormatString(IDS_FILES_DONE, "3", "10"), "3 of 10 file(s)");
  // An argument that itself contains a placeholder is not expanded again.
  EXPECT_EQ(FormatString(IDS_FILES_DONE, "%2", "7"), "%2 of 7 file(s)");
  // printf formats and a trailing '%' are left alone.
  EXPECT_EQ(FormatText("%d%% %1 %", "a"), "%d%% a %");
  // A placeholder without an argument is replaced by nothing. In "%1 file(s), %2 Bytes" the spaces
  // on both sides of %2 remain, hence the two spaces in the result.
  EXPECT_EQ(FormatString(IDS_FILES_BYTES, "1"), "1 file(s),  Bytes");
  // An unknown number gives an empty template, so the result is empty and the argument is dropped.
  EXPECT_EQ(FormatString(9999, "x"), "");
}

}  // namespace
}  // namespace vd::res
