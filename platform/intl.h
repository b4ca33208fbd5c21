// International settings, as the Windows program read them from section "Intl" of
// WIN.INI: the short-date picture "sShortDate" (for example "dd.MM.yyyy"), the date
// separator "sDate", the measurement system "iMeasure" (0 metric, 1 U.S.), the decimal
// symbol "sDecimal" and "iLZero" (1 when decimal fractions get a leading zero).
//
// Each key comes from section "Intl" of VARDEL.INI when the key is there; otherwise it is
// derived from the user's POSIX locale (the environment's LC_ALL / LC_TIME / LANG ...,
// read without changing the process's locale): sShortDate and sDate from nl_langinfo
// D_FMT, iMeasure from LC_MEASUREMENT, sDecimal from RADIXCHAR; iLZero is 1 (the C
// library always writes the leading zero). Keys the locale says nothing about give the
// caller's default.
#pragma once

#include <string>
#include <string_view>

namespace vd {

struct IntlSettings {
  std::string shortDate;      // sShortDate
  std::string dateSeparator;  // sDate
  int measure = 0;            // iMeasure
  std::string decimal;        // sDecimal
  int leadingZero = 1;        // iLZero
};

// One key as GetProfileString("Intl", key, def) gave it (see above).
std::string GetIntlString(std::string_view key, std::string_view def, const std::string& iniFile);
std::string GetIntlString(std::string_view key, std::string_view def);  // VARDEL.INI
// One key as GetProfileInt("Intl", key, def) gave it.
int GetIntlInt(std::string_view key, int def, const std::string& iniFile);
int GetIntlInt(std::string_view key, int def);

// All five keys.
IntlSettings ReadIntlSettings(const std::string& iniFile);

// The five values of a POSIX locale ("" = the user's locale from the environment; an
// unknown locale falls back to "C").
IntlSettings LocaleIntlSettings(const char* localeName = "");

// A Windows short-date picture for a strftime date format: %d -> dd, %e -> d, %m -> MM,
// %y -> yy, %Y -> yyyy, %D -> MM/dd/yy, %F -> yyyy-MM-dd, month names -> MM, %-d -> d,
// %-m -> M; other
// conversions are dropped and plain characters kept ("%d.%m.%Y" -> "dd.MM.yyyy").
std::string ShortDateFromDateFormat(std::string_view dFmt);
// The separator of a picture: its first character that is not a letter or blank ("/"
// when it has none).
std::string DateSeparatorOf(std::string_view picture);

}  // namespace vd
