// Path labels: the text of path and filter, and the shortening of paths too wide for
// their label.
#include "view/test_tessel_fixture.h"

namespace vd {
namespace {

using test::WriteFile;

int FixedWidth(std::string_view text) { return 8 * static_cast<int>(text.size()); }

TEST(ShortenPathLabel, DropsLeadingComponentsUntilTheRestFits) {
  const std::string path = "C:\\AAA\\BBB\\CCC\\DDD\\*.*";  // 22 characters, 176 pixels
  struct Case {
    std::string text;
    int width;
    std::string shown;
  };
  const Case cases[] = {
      {path, 176, path},  // fits
      {"C:\\LONGDIRECTORY\\*.*", 20, "C:\\...\\*.*"},
      {"C:\\*.*", 8, "C:\\*.*"},              // a single backslash is never shortened
      {path, 170, "C:\\...\\CCC\\DDD\\*.*"},  // room for 15 characters besides "..." twice
      {path, 130, "C:\\...\\DDD\\*.*"},
      {path, 120, "C:\\...\\*.*"},
      {path, 10, "C:\\...\\*.*"},  // the filter itself is never cut
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShortenPathLabel(c.text, c.width, FixedWidth), c.shown) << c.text << " in " << c.width;
}

class TesselPathLabel : public test::TesselFixture {};

TEST_F(TesselPathLabel, ANarrowLabelShowsTheShortenedPathButKeepsTheFullPath) {
  WriteFile(pc_ / "AAA/BBB/CCC/DDD/FILE.TXT", "x");
  CTesselView& view = MakeView();
  // The label font is the system font of the screen surface.
  Surface& screen = ScreenSurface();
  const int needed = screen.TextWidth("C:\\AAA\\BBB\\CCC\\DDD\\*.*");
  view.Form().pc.pathLabelWidth = needed;
  ASSERT_TRUE(view.ChangeDirAndShow(Side::Pc, "C:\\AAA\\BBB\\CCC\\DDD"));
  EXPECT_EQ(view.Form().pc.path, "C:\\AAA\\BBB\\CCC\\DDD\\*.*");
  view.Form().pc.pathLabelWidth = screen.TextWidth("C:\\...\\DDD\\*.*") + 2 * screen.TextWidth("...");
  view.ShowPathLabel(app_.PathPC, Side::Pc);
  EXPECT_EQ(view.Form().pc.path, "C:\\...\\DDD\\*.*");
  EXPECT_EQ(app_.PathPC, "C:\\AAA\\BBB\\CCC\\DDD");
  // The label of the palmtop side stores "PathOG" the same way.
  view.ShowPathLabel("C:\\_DAT", Side::Palmtop);
  EXPECT_EQ(app_.PathOG, "C:\\_DAT");
  EXPECT_EQ(view.Form().hp.path, "C:\\_DAT\\*.*");
}

}  // namespace
}  // namespace vd
