// International settings; see intl.h.
#include "platform/intl.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace vd {

namespace {

constexpr std::string_view kSection = "Intl";

// The value of a key of the locale, empty when it has none.
std::string FromLocale(std::string_view key) {
  // Every lookup reads the locale afresh. Keys other than the five below give empty text, and the
  // caller's default is used.
  IntlSettings l = LocaleIntlSettings();
  if (EqualsIgnoreAsciiCase(key, "sShortDate")) return l.shortDate;
  if (EqualsIgnoreAsciiCase(key, "sDate")) return l.dateSeparator;
  if (EqualsIgnoreAsciiCase(key, "iMeasure")) return std::to_string(l.measure);
  if (EqualsIgnoreAsciiCase(key, "sDecimal")) return l.decimal;
  if (EqualsIgnoreAsciiCase(key, "iLZero")) return std::to_string(l.leadingZero);
  return {};
}

// Looks for the key itself, not its value, so a key in the file wins over the locale whatever it
// holds.
bool InIni(std::string_view key, const std::string& iniFile) {
  for (const auto& k : GetPrivateProfileKeys(kSection, iniFile))
    if (EqualsIgnoreAsciiCase(k, key)) return true;
  return false;
}

}  // namespace

std::string GetIntlString(std::string_view key, std::string_view def, const std::string& iniFile) {
  if (InIni(key, iniFile)) return GetPrivateProfileString(kSection, key, def, iniFile);
  std::string v = FromLocale(key);
  return v.empty() ? std::string(def) : v;
}

std::string GetIntlString(std::string_view key, std::string_view def) { return GetIntlString(key, def, IniFilePath()); }

int GetIntlInt(std::string_view key, int def, const std::string& iniFile) {
  if (InIni(key, iniFile)) return GetPrivateProfileInt(kSection, key, def, iniFile);
  std::string v = FromLocale(key);
  // For iMeasure and iLZero the text comes from std::to_string, so std::stoi can read it.
  return v.empty() ? def : std::stoi(v);
}

int GetIntlInt(std::string_view key, int def) { return GetIntlInt(key, def, IniFilePath()); }

IntlSettings ReadIntlSettings(const std::string& iniFile) {
  IntlSettings s;
  s.shortDate = GetIntlString("sShortDate", "M/d/yy", iniFile);
  s.dateSeparator = GetIntlString("sDate", "/", iniFile);
  s.measure = GetIntlInt("iMeasure", 0, iniFile);
  s.decimal = GetIntlString("sDecimal", ".", iniFile);
  s.leadingZero = GetIntlInt("iLZero", 1, iniFile);
  return s;
}

IntlSettings LocaleIntlSettings(const char* localeName) {
  locale_t loc = ::newlocale(LC_ALL_MASK, localeName, static_cast<locale_t>(nullptr));
  // newlocale gives null for a locale the system lacks; "C" is always there.
  if (loc == static_cast<locale_t>(nullptr)) loc = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  IntlSettings s;
  // The picture must come first, as the separator is taken out of it. The text nl_langinfo_l
  // returns belongs to the locale, so it is copied into strings before loc is freed.
  s.shortDate = ShortDateFromDateFormat(::nl_langinfo_l(D_FMT, loc));
  s.dateSeparator = DateSeparatorOf(s.shortDate);
  s.decimal = ::nl_langinfo_l(RADIXCHAR, loc);
  if (s.decimal.empty()) s.decimal = ".";
#ifdef _NL_MEASUREMENT_MEASUREMENT
  // glibc: 1 metric, 2 U.S.
  s.measure = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, loc)[0] == 2 ? 1 : 0;
#endif
  s.leadingZero = 1;
  ::freelocale(loc);
  return s;
}

// Turns a strftime date format into a date picture: "%d.%m.%Y" becomes "dd.MM.yyyy" and
// "%-d/%-m/%y" becomes "d/M/yy". Text outside the % codes is copied.
std::string ShortDateFromDateFormat(std::string_view f) {
  std::string out;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      out.push_back(f[i]);
      continue;
    }
    ++i;
    bool unpadded = false;  // glibc's "%-d": no leading zero
    // Skips flags and modifiers between '%' and the letter; only '-' has an effect, and only on d
    // and m.
    for (; i < f.size() && std::string_view("-_0^#EO").find(f[i]) != std::string_view::npos; ++i)
      unpadded = unpadded || f[i] == '-';
    // A format that ends inside a % code drops it; reading f[i] would run past the end.
    if (i >= f.size()) break;
    switch (f[i]) {
      case 'd':
        out += unpadded ? "d" : "dd";
        break;
      case 'e':
        out += "d";
        break;
      case 'm':
        out += unpadded ? "M" : "MM";
        break;
      case 'b':
      case 'B':
      case 'h':
        // A month name is turned into the two-digit month number.
        out += "MM";
        break;
      case 'y':
        out += "yy";
        break;
      case 'Y':
        out += "yyyy";
        break;
      case 'D':
        out += "MM/dd/yy";
        break;
      case 'F':
        out += "yyyy-MM-dd";
        break;
      case '%':
        out += "%";
        break;
      default:
        break;  // weekday names and the like have no place in the picture
    }
  }
  // A dropped weekday leaves its blank behind: "%a %d.%m.%Y" gives " dd.MM.yyyy" before this trim.
  auto b = out.find_first_not_of(' ');
  auto e = out.find_last_not_of(' ');
  out = b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
  return out.empty() ? "M/d/yy" : out;
}

std::string DateSeparatorOf(std::string_view picture) {
  for (char c : picture) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // The first character that is neither letter nor space wins: "yyyy-MM-dd" gives "-", while "dd
    // MM yyyy" falls through to "/".
    if (!letter && c != ' ') return std::string(1, c);
  }
  return "/";
}

}  // namespace vd
