#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "resources/keywords.h"

namespace vd::res {
namespace {

TEST(KeywordList, DecodesTo225WordsIn226Entries) {
    const std::vector<std::string> words = DecodeKeywordList(KeywordListData());
    ASSERT_EQ(words.size(), 226u);
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 225u);
    EXPECT_EQ(words.front(), "$DYNAMIC");
    EXPECT_EQ(words.back(), "XOR");
    for (const char* w : {"CHR$", "INPUT#", "MKDMBF$", "VARPTR$", "REM", "ERL"}) {
        EXPECT_EQ(std::count(words.begin(), words.end(), w), 1) << w;
    }
    EXPECT_EQ(std::count(words.begin(), words.end(), "LINE"), 2);
    for (const std::string& w : words) {
        for (char c : w) EXPECT_FALSE(c >= 'a' && c <= 'z') << w;
    }
}

// The bytes of the resource: each entry's high nibble counts the characters
// taken over, the low nibble the new ones; the list ends with a zero byte.
TEST(KeywordList, FrontCodedBytes) {
    const auto data = KeywordListData();
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), 0);
    const unsigned char start[] = {0x08, '$', 'D', 'Y', 'N', 'A', 'M', 'I', 'C',
                                   0x17, 'I', 'N', 'C', 'L', 'U', 'D', 'E',   // "$" kept
                                   0x16, 'S', 'T', 'A', 'T', 'I', 'C'};
    ASSERT_GE(data.size(), sizeof start);
    EXPECT_TRUE(std::equal(std::begin(start), std::end(start), data.begin()));
    // "LINE" after "LET" takes over one character; the second "LINE" takes
    // over 4 characters and adds none.
    const unsigned char line[] = {0x13, 'I', 'N', 'E', 0x40};
    EXPECT_NE(std::search(data.begin(), data.end(), std::begin(line), std::end(line)), data.end());
}

TEST(KeywordList, DamagedDataStopsWithoutReadingPastTheEnd) {
    struct Case {
        std::vector<unsigned char> bytes;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {{0x03, 'A', 'B', 'S', 0x21, 'C', 0}, {"ABS", "ABC"}},
        {{0x03, 'A', 'B', 'S', 0x21, 'C'}, {"ABS", "ABC"}},        // no terminator
        {{0x03, 'A', 'B', 'S', 0x05, 'X'}, {"ABS"}},               // runs past the end
        {{0x02, 'A', 'B', 0x31, 'C', 0}, {"AB"}},                  // takes over too much
        {{0x00, 0x03, 'A', 'B', 'C'}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeKeywordList(c.bytes), c.words);
    }
}

}  // namespace
}  // namespace vd::res
