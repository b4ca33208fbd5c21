// The "Print" settings (header, footer, four margins in tenths of a
// millimetre) and the logic of the Page Setup dialog (142): the margins shown
// in centimetres or inches as the international settings say, OK enabled
// only while every margin has text, parsing, the invalid-value question and
// the six keys written.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/intl.h"
#include "platform/types.h"

namespace vd {

struct PrintSettings {
  std::string header, footer;
  int left = 0, right = 0, top = 0, bottom = 0;  // tenths of a millimetre
};

inline constexpr const char* kPrintSection = "Print";

// The saved settings; keys that are missing take the printing defaults
// (margins 50) or, with `dialogDefaults`, those of the Page Setup dialog
// (margins 100). Header and footer default to strings 78 and 79.
PrintSettings ReadPrintSettings(const std::string& iniFile, bool dialogDefaults);

// The measurement unit and number form of the margin edits.
struct MarginFormat {
  bool inches = false;      // iMeasure not 0
  char separator = '.';     // first character of sDecimal
  bool leadingZero = true;  // iLZero
};
MarginFormat MarginFormatOf(const IntlSettings& intl);

// A margin as the dialog shows it: whole part, separator, two digits of
// hundredths ("1.00", ",39" without the leading zero). Inches are rounded to
// the hundredth.
std::string FormatMargin(int tenthsOfMm, const MarginFormat& format);
// The value of a margin's text in tenths of a millimetre, or nothing when
// the text is invalid.
std::optional<int> ParseMargin(const std::string& text, const MarginFormat& format);

// Dialog 142 as data: the edits' texts, the OK rule and OK.
class CPageSetupDlg {
 public:
  // The edits' length limits.
  static constexpr std::size_t kHeaderLimit = 64, kMarginLimit = 15;
  enum Margin { kLeft, kTop, kRight, kBottom, kMarginCount };  // in the dialog's order

  CPageSetupDlg(std::string iniFile, MarginFormat format) : iniFile_(std::move(iniFile)), format_(format) {}

  // Reads the six keys (dialog defaults) into the edits.
  void OnInitDialog();
  bool OkEnabled() const;
  // What OK did: saved and closed, back to the dialog (Retry), or closed
  // without saving (Cancel of the invalid-value question).
  enum class OkResult { kSaved, kRetry, kCancelled };
  // Parses the margins (left, right, top, bottom); an invalid one is named
  // by InvalidMargin() and message 74 asks Retry or Cancel (owner `owner`).
  OkResult OnOk(HWND owner);
  int InvalidMargin() const { return invalid_; }
  // Called with the invalid margin before the question: the front end focuses its edit
  // and selects its text.
  std::function<void(int margin)> onInvalid;
  // The control of each margin edit (178..181).
  static unsigned MarginControl(int margin);

  std::string header, footer;
  std::string margins[kMarginCount];

 private:
  std::string iniFile_;
  MarginFormat format_;
  int invalid_ = -1;
};

}  // namespace vd
