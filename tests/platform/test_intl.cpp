// International settings: from section "Intl" of VARDEL.INI, else from the POSIX locale.
#include "platform/intl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/paths.h"

namespace {

TEST(Intl, ShortDatePictureFromAStrftimeFormat) {
  struct Case {
    const char* dFmt;
    const char* picture;
    const char* separator;
  } cases[] = {
      {"%m/%d/%y", "MM/dd/yy", "/"},    // C and en_US
      {"%d.%m.%Y", "dd.MM.yyyy", "."},  // de_DE
      {"%Y-%m-%d", "yyyy-MM-dd", "-"},  // sv_SE
      {"%F", "yyyy-MM-dd", "-"},
      {"%D", "MM/dd/yy", "/"},
      {"%e/%m/%y", "d/MM/yy", "/"},
      {"%a %d %b %Y", "dd MM yyyy", "/"},  // weekday dropped, month name as number; blanks only
      {"%-d.%-m.%Y", "d.M.yyyy", "."},     // flags of glibc ignored
      {"", "M/d/yy", "/"},
  };
  for (const auto& c : cases) {
    std::string picture = vd::ShortDateFromDateFormat(c.dFmt);
    EXPECT_EQ(picture, c.picture) << c.dFmt;
    EXPECT_EQ(vd::DateSeparatorOf(picture), c.separator) << c.dFmt;
  }
}

TEST(Intl, CLocaleGivesUsDatesAndADecimalPoint) {
  for (const char* name : {"C", "no_SUCH.locale"}) {  // an unknown locale falls back to C
    vd::IntlSettings s = vd::LocaleIntlSettings(name);
    EXPECT_EQ(s.shortDate, "MM/dd/yy") << name;
    EXPECT_EQ(s.dateSeparator, "/");
    EXPECT_EQ(s.decimal, ".");
    EXPECT_EQ(s.measure, 0);
    EXPECT_EQ(s.leadingZero, 1);
  }
}

TEST(Intl, KeysOfTheIniSectionWinOverTheLocale) {
  setenv("LC_ALL", "C", 1);
  std::string dir = vd::MakeStagingDir();
  std::string ini = dir + "/VARDEL.INI";
  std::ofstream(ini) << "[intl]\nsShortDate=dd.MM.yyyy\niMeasure=1\nsDecimal=,\n";
  vd::IntlSettings s = vd::ReadIntlSettings(ini);
  EXPECT_EQ(s.shortDate, "dd.MM.yyyy");
  EXPECT_EQ(s.dateSeparator, "/");  // not in the file: from the C locale
  EXPECT_EQ(s.measure, 1);
  EXPECT_EQ(s.decimal, ",");
  EXPECT_EQ(s.leadingZero, 1);
  EXPECT_EQ(vd::GetIntlString("sDate", ".", ini), "/");
  EXPECT_EQ(vd::GetIntlString("sTime", ":", ini), ":");  // unknown to the locale: the default
  EXPECT_EQ(vd::GetIntlInt("iMeasure", 7, ini), 1);
  EXPECT_EQ(vd::GetIntlInt("iTime", 7, ini), 7);
  vd::IntlSettings none = vd::ReadIntlSettings(dir + "/missing.ini");
  EXPECT_EQ(none.shortDate, "MM/dd/yy");
  vd::RemoveDirTree(dir);
}

}  // namespace
