#include <gtest/gtest.h>

#include <string>

#include "resources/ids.h"
#include "resources/string_table.h"
#include "resources/strings.h"

namespace vd::res {
namespace {

struct Expected {
    unsigned id;
    const char* text;
};

// Exact bytes of a sample of strings from every area of the program.
const Expected kSample[] = {
    {2, "VARDEL\nOrvane\nTESSEL Document"},
    {3, "%1 file(s), %2 Bytes"},
    {IDS_ERROR, "Error"},
    {IDS_HP_FILE_SYSTEM, "HP File System"},
    {10, "General error."},
    {12, "Invalid file name."},
    {15, "Function not supported."},
    {21, "Drive not ready (no medium installed)."},
    {23, "Drive full. No free space available."},
    {27, "No connection to the HP Palmtop.\n\n1. Check that your serial cable is connected to your "
         "PC and your HP Palmtop.\n2. Make sure that the filer application is running on your HP "
         "and server mode is enabled."},
    {IDS_CONFIRMATION, "Confirmation"},
    {34, "%1 of %2 file(s)"},
    {41, "%4.1f MB capacity, %d%% free, %d file(s) selected, %ld Bytes"},
    {128, "Testing COM%d with %u baud ..."},
    {57344, "VARDEL"},
};

TEST(StringTable, SampleTextsAreExact) {
    for (const auto& e : kSample) {
        EXPECT_EQ(LoadString(e.id), std::string_view(e.text)) << "string " << e.id;
    }
}

TEST(StringTable, SortedUniqueAndNonEmpty) {
    const auto table = StringTable();
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_FALSE(table[i].text.empty()) << "string " << table[i].id;
        if (i > 0) {
            EXPECT_LT(table[i - 1].id, table[i].id) << "after string " << table[i - 1].id;
        }
        EXPECT_EQ(LoadString(table[i].id).data(), table[i].text.data());
    }
}

TEST(StringTable, UnknownNumbersGiveEmptyText) {
    for (unsigned id : {0u, 1u, 4u, 9999u, 65535u, 1000000u}) {
        EXPECT_TRUE(LoadString(id).empty()) << id;
    }
}

TEST(FormatString, ReplacesPlaceholdersOnlyOnce) {
    EXPECT_EQ(FormatString(IDS_COULD_NOT_OPEN, "C:\\A.TXT"), "Could not open C:\\A.TXT");
    EXPECT_EQ(FormatString(IDS_FILE_EXISTS_OVERWRITE, "X"), "File X already exists.\nOverwrite?");
    EXPECT_EQ(FormatString(IDS_FILES_DONE, "3", "10"), "3 of 10 file(s)");
    // An argument that itself contains a placeholder is not expanded again.
    EXPECT_EQ(FormatString(IDS_FILES_DONE, "%2", "7"), "%2 of 7 file(s)");
    // printf formats and a trailing '%' are left alone.
    EXPECT_EQ(FormatText("%d%% %1 %", "a"), "%d%% a %");
    EXPECT_EQ(FormatString(IDS_FILES_BYTES, "1"), "1 file(s),  Bytes");
    EXPECT_EQ(FormatString(9999, "x"), "");
}

}  // namespace
}  // namespace vd::res
