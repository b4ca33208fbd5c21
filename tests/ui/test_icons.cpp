// The program's own pictures: every toolbar button, icon, folder image and
// cursor is a drawing of its own that renders with ink at 16 and 32 pixels,
// and a sheet of all of them is saved for looking at.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QToolBar>

#include <string>
#include <vector>

#include "resources/ids.h"
#include "resources/strings.h"
#include "resources/toolbar.h"
#include "ui/resources/qtresources.h"

namespace vd::ui {
namespace {

struct Named {
  std::string name;
  QImage image;
};

QImage At(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal) {
  return icon.pixmap(size, size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

int Opaque(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 128;
  return n;
}

int Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

std::vector<unsigned> ToolbarCommands() {
  std::vector<unsigned> commands;
  for (auto bar : {res::MainToolbar(), res::EditorToolbar()})
    for (const res::ToolbarSlot& slot : bar)
      if (slot.command != 0) commands.push_back(slot.command);
  return commands;
}

constexpr unsigned kIcons[] = {res::IDI_PROGRAM, res::IDI_PC, res::IDI_HP_CONNECTED, res::IDI_HP_DISCONNECTED};
constexpr unsigned kCursors[] = {res::IDCUR_MOVE_ONE,     res::IDCUR_COPY_ONE, res::IDCUR_MOVE_SEVERAL,
                                 res::IDCUR_COPY_SEVERAL, res::IDCUR_NO_DROP,  res::IDCUR_ICON_BUTTON};

// Every picture of the program at `size` pixels, with a name for messages.
std::vector<Named> AllPictures(int size) {
  std::vector<Named> all;
  for (unsigned command : ToolbarCommands())
    all.push_back({"command " + std::to_string(command), At(ToolbarIcon(command), size)});
  for (unsigned id : kIcons) all.push_back({"icon " + std::to_string(id), At(ResIcon(id), size)});
  const QImage folders = ResBitmap(res::IDB_FOLDERS, size).toImage().convertToFormat(QImage::Format_ARGB32);
  all.push_back({"folder", folders.copy(0, 0, size, size)});
  all.push_back({"folder with children", folders.copy(0, size, size, size)});
  for (unsigned id : kCursors)
    all.push_back({"cursor " + std::to_string(id),
                   ResCursor(id).pixmap().toImage().convertToFormat(QImage::Format_ARGB32).scaled(size, size)});
  return all;
}

TEST(Icons, EveryPictureHasInkAndIsItsOwn) {
  EXPECT_EQ(ToolbarCommands().size(), 17u + 7u);
  for (int size : {16, 32}) {
    const std::vector<Named> all = AllPictures(size);
    for (size_t i = 0; i < all.size(); ++i) {
      SCOPED_TRACE(all[i].name + " at " + std::to_string(size));
      ASSERT_EQ(all[i].image.size(), QSize(size, size));
      // Some ink, but not a filled square.
      EXPECT_GT(Opaque(all[i].image), size * size / 8);
      EXPECT_LT(Opaque(all[i].image), size * size);
      for (size_t j = 0; j < i; ++j)
        EXPECT_GT(Differing(all[i].image, all[j].image), size * size / 16) << "looks like " << all[j].name;
    }
  }
}

// Every drawing of the source folder is compiled into the program.
TEST(Icons, EveryDrawingIsInTheProgram) {
  ASSERT_FALSE(ResIcon(res::IDI_PROGRAM).isNull());  // registers the pictures
  // The source folder from the environment, else from this file's place in it.
  QString source = QString::fromLocal8Bit(qgetenv("VARDEL_SOURCE_DIR"));
  if (source.isEmpty()) source = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath("../..");
  const QStringList drawn = QDir(source + "/resources/images").entryList({"*.svg"});
  EXPECT_GT(drawn.size(), 30);
  EXPECT_EQ(QDir(":/images").entryList({"*.svg"}), drawn);
}

TEST(Icons, UnknownIdsGiveNothing) {
  EXPECT_TRUE(ToolbarIcon(0).isNull());
  EXPECT_TRUE(ToolbarIcon(res::ID_EDITOR_NEW + 1000).isNull());
  EXPECT_TRUE(ResIcon(res::IDB_FOLDERS).isNull());
  EXPECT_TRUE(ResBitmap(9999, 16).isNull());
  EXPECT_TRUE(ResBitmap(res::IDB_FOLDERS, 0).isNull());
  EXPECT_EQ(ResCursor(9999).shape(), Qt::ArrowCursor);
  EXPECT_EQ(ResCursor(res::IDCUR_NO_DROP).shape(), Qt::BitmapCursor);
}

// The toolbar bitmaps hold the buttons' images at their slots' image numbers,
// the folder bitmap the two folder images stacked, an icon id its icon.
TEST(Icons, BitmapsAreLaidOutByImageNumber) {
  struct Case {
    unsigned id;
    std::span<const res::ToolbarSlot> buttons;
  };
  for (const Case& c :
       {Case{res::IDB_MAIN_TOOLBAR, res::MainToolbar()}, Case{res::IDB_EDITOR_TOOLBAR, res::EditorToolbar()}}) {
    SCOPED_TRACE(c.id);
    int images = 0;
    for (const res::ToolbarSlot& slot : c.buttons) images += slot.image >= 0;
    const QImage strip = ResBitmap(c.id, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(strip.size(), QSize(16 * images, 16));
    for (const res::ToolbarSlot& slot : c.buttons) {
      if (slot.image < 0) continue;
      EXPECT_EQ(Differing(strip.copy(16 * slot.image, 0, 16, 16), At(ToolbarIcon(slot.command), 16)), 0)
          << "image " << slot.image;
    }
  }
  EXPECT_EQ(ResBitmap(res::IDB_FOLDERS, 24).size(), QSize(24, 48));
  EXPECT_EQ(Differing(ResBitmap(res::IDI_PC, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                      At(ResIcon(res::IDI_PC), 32)),
            0);
}

// The folder images as a bitmap of the drawing surface: the drawing where it
// has ink, the ground colour elsewhere.
TEST(Icons, CoreBitmapLaysThePictureOnItsGround) {
  const COLORREF ground = RGB(10, 200, 30);
  const Bitmap folders = CoreBitmap(res::IDB_FOLDERS, 16, ground);
  ASSERT_EQ(folders.width, 16);
  ASSERT_EQ(folders.height, 32);
  ASSERT_EQ(folders.pixels.size(), 16u * 32u);
  const QImage drawn = ResBitmap(res::IDB_FOLDERS, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  int inked = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      const QRgb d = drawn.pixel(x, y);
      const COLORREF c = folders.pixels[static_cast<size_t>(y * 16 + x)];
      if (qAlpha(d) == 0) {
        EXPECT_EQ(c, ground) << x << "," << y;
      } else if (qAlpha(d) == 255) {
        ++inked;
        EXPECT_EQ(c, RGB(qRed(d), qGreen(d), qBlue(d))) << x << "," << y;
      }
    }
  EXPECT_GT(inked, 2 * 16 * 16 / 4);
  EXPECT_TRUE(CoreBitmap(9999, 16, ground).pixels.empty());
}

// The About box's pictures have their own sizes and are opaque through and
// through (the box scrolls them over each other without erasing).
TEST(Icons, AboutPicturesAreOpaqueAtTheirSizes) {
  struct Case {
    unsigned id;
    QSize own;
  };
  std::vector<QImage> seen;
  for (const Case& c :
       {Case{res::IDB_BANNER, {184, 36}}, Case{res::IDB_LOGO, {160, 64}}, Case{res::IDB_SECOND_PICTURE, {160, 64}}}) {
    SCOPED_TRACE(c.id);
    const QImage image = ResPicture(c.id).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), c.own);
    EXPECT_EQ(Opaque(image), c.own.width() * c.own.height());
    QImage ground(image.size(), QImage::Format_ARGB32);
    ground.fill(image.pixel(0, 0));
    EXPECT_GT(Differing(image, ground), image.width() * image.height() / 8);  // a drawing, not a ground
    EXPECT_EQ(ResBitmap(c.id, c.own.height() / 2).size(), c.own / 2);
    for (const QImage& other : seen) EXPECT_GT(Differing(image, other), image.width() * image.height() / 8);
    seen.push_back(image);
  }
  EXPECT_TRUE(ResPicture(res::IDI_PC).isNull());
  EXPECT_TRUE(ResBitmap(res::IDB_LOGO, 0).isNull());
}

// A cursor's hot spot lies on its drawing (the tip of the arrow or finger).
TEST(Icons, CursorHotSpotsAreOnTheirDrawing) {
  for (unsigned id : kCursors) {
    SCOPED_TRACE(id);
    const QCursor cursor = ResCursor(id);
    const QImage image = cursor.pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_GT(qAlpha(image.pixel(cursor.hotSpot())), 128);
  }
}

// The toolbars show these pictures, and a disabled button greys its own.
TEST(Icons, ToolbarButtonsShowTheirPictures) {
  QToolBar bar;
  BuildToolBar(bar, res::MainToolbar(), {});
  int buttons = 0;
  for (QAction* action : bar.actions()) {
    if (action->isSeparator()) continue;
    ++buttons;
    SCOPED_TRACE(CommandOf(action));
    const QImage shown = At(action->icon(), 16);
    EXPECT_EQ(Differing(shown, At(ToolbarIcon(CommandOf(action)), 16)), 0);
    EXPECT_GT(Differing(shown, At(action->icon(), 16, QIcon::Disabled)), 0);
  }
  EXPECT_EQ(buttons, 17);
}

// A sheet of every picture at 16 and 32 pixels, on the window and the button
// face colours, with the disabled look of the toolbar buttons.
TEST(Icons, SheetIsSaved) {
  struct Row {
    QString label;
    QIcon icon;
    bool button;
  };
  std::vector<Row> rows;
  for (unsigned command : ToolbarCommands()) {
    QString tip;
    for (auto bar : {res::MainToolbar(), res::EditorToolbar()})
      for (const res::ToolbarSlot& slot : bar)
        if (slot.command == command) tip = ResString(slot.tip);
    rows.push_back({QString::number(command) + "  " + tip, ToolbarIcon(command), true});
  }
  for (unsigned id : kIcons) rows.push_back({"icon " + QString::number(id), ResIcon(id), false});
  for (int half : {0, 1}) {
    const QPixmap folders16 = ResBitmap(res::IDB_FOLDERS, 16), folders32 = ResBitmap(res::IDB_FOLDERS, 32);
    QIcon icon;
    icon.addPixmap(folders16.copy(0, 16 * half, 16, 16));
    icon.addPixmap(folders32.copy(0, 32 * half, 32, 32));
    rows.push_back({half ? "bitmap 150, lower" : "bitmap 150, upper", icon, false});
  }
  for (unsigned id : kCursors) {
    QIcon icon;
    icon.addPixmap(ResCursor(id).pixmap().scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    icon.addPixmap(ResCursor(id).pixmap());
    rows.push_back({"cursor " + QString::number(id), icon, false});
  }
  const int rowHeight = 36, columns = 2, perColumn = (static_cast<int>(rows.size()) + 1) / columns;
  const int columnWidth = 400;
  const unsigned pictures[] = {res::IDB_BANNER, res::IDB_LOGO, res::IDB_SECOND_PICTURE};
  QImage sheet(columnWidth * columns, rowHeight * perColumn + 8 + 72, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const int x = (i / perColumn) * columnWidth + 4, y = (i % perColumn) * rowHeight + 4;
    const Row& row = rows[static_cast<size_t>(i)];
    p.fillRect(x + 58, y, 96, 34, QColor(212, 208, 200));
    p.drawPixmap(x + 2, y + 9, row.icon.pixmap(16));
    p.drawPixmap(x + 22, y + 1, row.icon.pixmap(32));
    p.drawPixmap(x + 62, y + 9, row.icon.pixmap(16));
    p.drawPixmap(x + 82, y + 1, row.icon.pixmap(32));
    if (row.button) p.drawPixmap(x + 122, y + 9, row.icon.pixmap(16, QIcon::Disabled));
    p.setPen(Qt::black);
    p.drawText(QRect(x + 162, y, columnWidth - 166, 34), Qt::AlignVCenter, row.label);
  }
  int left = 4;
  for (unsigned id : pictures) {
    const QPixmap picture = ResPicture(id);
    p.drawPixmap(left, rowHeight * perColumn + 8, picture);
    left += picture.width() + 16;
  }
  p.end();
  const QByteArray build = qgetenv("VARDEL_BUILD_DIR");
  const QString dir = (build.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(build)) + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(dir));
  const QString path = dir + "/icons.png";
  ASSERT_TRUE(sheet.save(path));
  EXPECT_EQ(QImage(path).size(), sheet.size());
  // The same, each pixel shown as a 3 x 3 block, to judge the drawings.
  ASSERT_TRUE(sheet.scaled(sheet.size() * 3).save(dir + "/icons-zoom.png"));
}

}  // namespace
}  // namespace vd::ui
