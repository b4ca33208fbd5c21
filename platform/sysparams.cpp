#include "platform/sysparams.h"

#include <array>

namespace vd {
namespace {

constexpr std::array<COLORREF, COLOR_COUNT> kColors = {
    RGB(192, 192, 192),  // scroll bar
    RGB(192, 192, 192),  // background
    RGB(0, 0, 128),      // active caption
    RGB(255, 255, 255),  // 3: inactive caption
    RGB(255, 255, 255),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // 10: active border
    RGB(192, 192, 192),  // 11: inactive border
    RGB(255, 255, 255),  // 12: application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // 19: inactive caption text
    RGB(255, 255, 255),  // button highlight
};

constexpr std::array<int, SM_COUNT> kMetrics = {
    640, 480,  // screen
    17,  17,   // scroll bars
    20,        // caption
    1,   1,    // borders
    2,   2,    // 7, 8: dialog frames
    17,  17,   // thumbs
    32,  32,   // 11, 12: icons
    32,  32,   // cursors
    18,        // menu bar
};

std::array<COLORREF, COLOR_COUNT> g_colors = kColors;
std::array<int, SM_COUNT> g_metrics = kMetrics;

}  // namespace

COLORREF GetSysColor(int index) {
  return index >= 0 && index < COLOR_COUNT ? g_colors[static_cast<std::size_t>(index)] : RGB(0, 0, 0);
}

bool SetSysColor(int index, COLORREF color) {
  if (index < 0 || index >= COLOR_COUNT) return false;
  g_colors[static_cast<std::size_t>(index)] = color;
  return true;
}

int GetSystemMetrics(int index) {
  return index >= 0 && index < SM_COUNT ? g_metrics[static_cast<std::size_t>(index)] : 0;
}

bool SetSystemMetric(int index, int value) {
  if (index < 0 || index >= SM_COUNT) return false;
  g_metrics[static_cast<std::size_t>(index)] = value;
  return true;
}

void ResetSystemParameters() {
  g_colors = kColors;
  g_metrics = kMetrics;
}

}  // namespace vd
