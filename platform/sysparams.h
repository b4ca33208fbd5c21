// System colours and system metrics: what the drawing code asks of the
// desktop (the window colour, the highlight colour, the width of a scroll bar,
// the height of a caption). Until the front end sets the desktop's values,
// both hold those of a standard Windows 3.1 VGA desktop, listed below, so
// headless code and tests draw with fixed numbers.
#pragma once

#include "platform/surface.h"

namespace vd {

// Colour indexes (GetSysColor), with their values before the front end sets any.
inline constexpr int COLOR_SCROLLBAR = 0;       // 192,192,192
inline constexpr int COLOR_BACKGROUND = 1;      // 192,192,192
inline constexpr int COLOR_ACTIVECAPTION = 2;   // 0,0,128
inline constexpr int COLOR_MENU = 4;            // 255,255,255
inline constexpr int COLOR_WINDOW = 5;          // 255,255,255
inline constexpr int COLOR_WINDOWFRAME = 6;     // 0,0,0
inline constexpr int COLOR_MENUTEXT = 7;        // 0,0,0
inline constexpr int COLOR_WINDOWTEXT = 8;      // 0,0,0
inline constexpr int COLOR_CAPTIONTEXT = 9;     // 255,255,255
inline constexpr int COLOR_HIGHLIGHT = 13;      // 0,0,128
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;  // 255,255,255
inline constexpr int COLOR_BTNFACE = 15;        // 192,192,192
inline constexpr int COLOR_BTNSHADOW = 16;      // 128,128,128
inline constexpr int COLOR_GRAYTEXT = 17;       // 128,128,128
inline constexpr int COLOR_BTNTEXT = 18;        // 0,0,0
inline constexpr int COLOR_BTNHIGHLIGHT = 20;   // 255,255,255
inline constexpr int COLOR_COUNT = 21;

// The colour of index `index` (black for an unknown index).
COLORREF GetSysColor(int index);
// Sets one colour; false for an unknown index. The front end sets them from
// its palette (and sends WM_SYSCOLORCHANGE to the windows that care).
bool SetSysColor(int index, COLORREF color);

// Metric indexes (GetSystemMetrics), with their values before the front end
// sets any.
inline constexpr int SM_CXSCREEN = 0;   // 640
inline constexpr int SM_CYSCREEN = 1;   // 480
inline constexpr int SM_CXVSCROLL = 2;  // 17: width of a vertical scroll bar
inline constexpr int SM_CYHSCROLL = 3;  // 17: height of a horizontal scroll bar
inline constexpr int SM_CYCAPTION = 4;  // 20: height of a caption
inline constexpr int SM_CXBORDER = 5;   // 1: width of a window border
inline constexpr int SM_CYBORDER = 6;   // 1
inline constexpr int SM_CYVTHUMB = 9;   // 17: height of a vertical scroll-bar thumb
inline constexpr int SM_CXHTHUMB = 10;  // 17: width of a horizontal scroll-bar thumb
inline constexpr int SM_CYMENU = 15;    // 18: height of a menu bar
inline constexpr int SM_CXCURSOR = 13;  // 32
inline constexpr int SM_CYCURSOR = 14;  // 32
inline constexpr int SM_COUNT = 16;

// The metric `index` (0 for an unknown index).
int GetSystemMetrics(int index);
// Sets one metric; false for an unknown index.
bool SetSystemMetric(int index, int value);

// Puts every colour and metric back to the values listed above.
void ResetSystemParameters();

}  // namespace vd
