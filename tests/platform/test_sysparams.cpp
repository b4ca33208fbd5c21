// System colours and metrics: fixed values until the front end sets them.
#include <gtest/gtest.h>

#include "platform/sysparams.h"

namespace {

// The default tables are checked before any setter runs, and the reset at the end both shows that
// the defaults return and leaves no changed colour or metric behind for a later test in the same
// process.
TEST(SystemParameters, DefaultsSetAndReset) {
  struct Colour {
    int index;
    vd::COLORREF value;
  } colours[] = {
      {vd::COLOR_WINDOW, vd::RGB(255, 255, 255)},       {vd::COLOR_WINDOWTEXT, vd::RGB(0, 0, 0)},
      {vd::COLOR_HIGHLIGHT, vd::RGB(0, 0, 128)},        {vd::COLOR_HIGHLIGHTTEXT, vd::RGB(255, 255, 255)},
      {vd::COLOR_BTNFACE, vd::RGB(192, 192, 192)},      {vd::COLOR_BTNSHADOW, vd::RGB(128, 128, 128)},
      {vd::COLOR_BTNHIGHLIGHT, vd::RGB(255, 255, 255)}, {vd::COLOR_GRAYTEXT, vd::RGB(128, 128, 128)},
  };
  // The index goes into the failure text because values repeat: white stands in the table three
  // times, so the value alone would not tell which colour failed.
  for (const Colour& c : colours) EXPECT_EQ(c.value, vd::GetSysColor(c.index)) << c.index;
  struct Metric {
    int index;
    int value;
  } metrics[] = {
      {vd::SM_CXVSCROLL, 17}, {vd::SM_CXBORDER, 1},   {vd::SM_CYCAPTION, 20}, {vd::SM_CYMENU, 18},
      {vd::SM_CXHTHUMB, 17},  {vd::SM_CXSCREEN, 640}, {vd::SM_CYSCREEN, 480},
  };
  for (const Metric& m : metrics) EXPECT_EQ(m.value, vd::GetSystemMetrics(m.index)) << m.index;

  EXPECT_TRUE(vd::SetSysColor(vd::COLOR_HIGHLIGHT, vd::RGB(48, 140, 198)));
  EXPECT_EQ(vd::RGB(48, 140, 198), vd::GetSysColor(vd::COLOR_HIGHLIGHT));
  EXPECT_TRUE(vd::SetSystemMetric(vd::SM_CYCAPTION, 24));
  EXPECT_EQ(24, vd::GetSystemMetrics(vd::SM_CYCAPTION));
  // The count constants are refused as indexes, as is a negative one. The getters answer 0 for an
  // unknown index, which for a colour looks the same as real black.
  EXPECT_FALSE(vd::SetSysColor(vd::COLOR_COUNT, 0));
  EXPECT_FALSE(vd::SetSysColor(-1, 0));
  EXPECT_FALSE(vd::SetSystemMetric(vd::SM_COUNT, 5));
  EXPECT_EQ(0, vd::GetSystemMetrics(-3));
  EXPECT_EQ(vd::RGB(0, 0, 0), vd::GetSysColor(99));
  vd::ResetSystemParameters();
  EXPECT_EQ(vd::RGB(0, 0, 128), vd::GetSysColor(vd::COLOR_HIGHLIGHT));
  EXPECT_EQ(20, vd::GetSystemMetrics(vd::SM_CYCAPTION));
}

}  // namespace
