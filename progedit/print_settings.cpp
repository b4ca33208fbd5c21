/*
 * Loads the print settings from the ini file, converts margins between tenths of a millimetre and
 * the text of an edit, and runs the logic of the Page Setup dialog. When the dialog opens, the
 * stored numbers are formatted into its texts; on OK each margin is parsed back, and the keys are
 * written once all four are valid. Formatting and parsing have to use the same MarginFormat, since
 * it decides both the unit and the separator.
 */
#include "progedit/print_settings.h"

#include <cstdint>

#include "platform/msgbox.h"
#include "platform/profile.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

namespace {

// In the order of the pointers in ReadPrintSettings, which differs from the dialog's Margin order
// (left, top, right, bottom).
constexpr const char* kMarginKeys[] = {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"};
constexpr std::size_t kTextBuffer = 65;  // 64 characters and the NUL
// Tested before a digit is added, so the whole part can reach 5999: after 600 a fourth digit is
// left over and makes the text invalid. It also keeps the inch conversion inside 32 bits, 599999 *
// 254 being about 152 million.
constexpr int kWholeLimit = 599;

// n must lie in 0 to 99; 7 gives 07.
std::string TwoDigits(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

}  // namespace

PrintSettings ReadPrintSettings(const std::string& iniFile, bool dialogDefaults) {
  PrintSettings s;
  s.header =
      GetPrivateProfileString(kPrintSection, "Header", res::LoadString(res::IDS_DEFAULT_HEADER), iniFile, kTextBuffer);
  s.footer =
      GetPrivateProfileString(kPrintSection, "Footer", res::LoadString(res::IDS_DEFAULT_FOOTER), iniFile, kTextBuffer);
  const int def = dialogDefaults ? 100 : 50;
  int* values[] = {&s.left, &s.right, &s.top, &s.bottom};
  for (int i = 0; i < 4; ++i) *values[i] = GetPrivateProfileInt(kPrintSection, kMarginKeys[i], def, iniFile);
  return s;
}

MarginFormat MarginFormatOf(const IntlSettings& intl) {
  MarginFormat f;
  f.inches = intl.measure != 0;
  // An empty decimal setting falls back to the point; of a longer one only the first character
  // counts.
  f.separator = intl.decimal.empty() ? '.' : intl.decimal[0];
  f.leadingZero = intl.leadingZero != 0;
  return f;
}

std::string FormatMargin(int tenthsOfMm, const MarginFormat& format) {
  int whole, hundredths;
  if (format.inches) {
    // Thousandths of an inch, rounded on their last digit into hundredths
    // (carrying into the whole part: 252 tenths of a millimetre are 0.99).
    const std::int64_t thousandths = static_cast<std::int64_t>(tenthsOfMm) * 1000 / 254;
    // A margin of 253 gives 996 thousandths, and (996 + 5) / 10 = 100 hundredths, shown as 1.00.
    const std::int64_t total = (thousandths + 5) / 10;
    whole = static_cast<int>(total / 100);
    hundredths = static_cast<int>(total % 100);
  } else {
    // A tenth of a millimetre is a hundredth of a centimetre, so 125 splits into 1 and 25.
    whole = tenthsOfMm / 100;
    hundredths = tenthsOfMm % 100;
  }
  std::string out = whole == 0 && !format.leadingZero ? "" : std::to_string(whole);
  return out + format.separator + TwoDigits(hundredths);
}

std::optional<int> ParseMargin(const std::string& text, const MarginFormat& format) {
  std::size_t at = 0;
  int whole = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && whole <= kWholeLimit) {
    whole = whole * 10 + (text[at++] - '0');
  }
  int hundredths = 0;
  if (at < text.size() && text[at] == format.separator) {
    ++at;
    int digits = 0;
    while (at < text.size() && digits < 2 && text[at] >= '0' && text[at] <= '9') {
      hundredths = hundredths * 10 + (text[at++] - '0');
      ++digits;
    }
    // A single decimal counts tenths: 1.5 means 150 hundredths, not 105.
    if (digits == 1) hundredths *= 10;
  }
  // Whatever is left over makes the text invalid: a sign, a space, a second separator or a third
  // decimal. Empty text passes as 0, so OkEnabled is what keeps it out.
  if (at != text.size()) return std::nullopt;
  const std::int32_t value = whole * 100 + hundredths;
  // A hundredth of an inch is 2.54 tenths of a millimetre, and the division drops the fraction:
  // 0.39 gives 9906 / 100 = 99.
  return format.inches ? value * 254 / 100 : value;
}

unsigned CPageSetupDlg::MarginControl(int margin) {
  // Indexed by Margin, so the entries must follow the order of that enum.
  constexpr unsigned kControls[] = {res::IDC_MARGIN_LEFT, res::IDC_MARGIN_TOP, res::IDC_MARGIN_RIGHT,
                                    res::IDC_MARGIN_BOTTOM};
  return kControls[margin];
}

void CPageSetupDlg::OnInitDialog() {
  const PrintSettings s = ReadPrintSettings(iniFile_, true);
  header = s.header.substr(0, kHeaderLimit);
  footer = s.footer.substr(0, kHeaderLimit);
  margins[kLeft] = FormatMargin(s.left, format_);
  margins[kTop] = FormatMargin(s.top, format_);
  margins[kRight] = FormatMargin(s.right, format_);
  margins[kBottom] = FormatMargin(s.bottom, format_);
}

bool CPageSetupDlg::OkEnabled() const {
  for (const auto& m : margins) {
    if (m.empty()) return false;
  }
  return true;
}

CPageSetupDlg::OkResult CPageSetupDlg::OnOk(HWND owner) {
  invalid_ = -1;
  int values[kMarginCount] = {};
  // Stops at the first bad margin. No key is written until all four have parsed, so a rejected
  // dialog leaves the ini file as it was.
  for (int m : {kLeft, kRight, kTop, kBottom}) {
    const std::optional<int> v = ParseMargin(margins[m], format_);
    if (!v) {
      invalid_ = m;
      if (onInvalid) onInvalid(m);
      const int answer =
          MessageBox(owner, std::string(res::LoadString(res::IDS_INVALID_VALUE)),
                     std::string(res::LoadString(res::IDS_APP_TITLE)), MB_RETRYCANCEL | MB_ICONEXCLAMATION);
      return answer == IDRETRY ? OkResult::kRetry : OkResult::kCancelled;
    }
    values[m] = *v;
  }
  WritePrivateProfileString(kPrintSection, "Header", header.substr(0, kHeaderLimit).c_str(), iniFile_);
  WritePrivateProfileString(kPrintSection, "Footer", footer.substr(0, kHeaderLimit).c_str(), iniFile_);
  WritePrivateProfileInt(kPrintSection, "LeftMargin", values[kLeft], iniFile_);
  WritePrivateProfileInt(kPrintSection, "RightMargin", values[kRight], iniFile_);
  WritePrivateProfileInt(kPrintSection, "TopMargin", values[kTop], iniFile_);
  WritePrivateProfileInt(kPrintSection, "BottomMargin", values[kBottom], iniFile_);
  return OkResult::kSaved;
}

}  // namespace vd
