// The Qt copy progress window over a real transfer: the emulator paces its line at
// 9600 bit/s (1024-byte blocks), the link pumps the Qt event loop while it waits, and the
// window's texts and gauge follow every block; Cancel clicked while a file travels stops
// it after the current block; Escape and closing the window cancel the same way.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "fileops/fileops_fixture.h"
#include "resources/ids.h"
#include "ui/app/mainframe.h"
#include "ui/fileops/copyprogresswindow.h"
#include "ui/platform/qteventhost.h"
#include "ui/resources/qtdialogs.h"

namespace vd::test {
namespace {

using ui::QtCopyProgressWindow;

QString Label(const ui::ResourceDialog& d, unsigned id) { return d.Control<QLabel>(id)->text(); }

// The window as the user sees it after each change: its texts and the gauge's filled rows
// counted on the painted pixels.
struct Shown {
  QString file, done, total;
  int filledRows = 0;
  int innerRows = 0;        // the gauge's height inside its frame
  bool frameDrawn = false;  // black border lines above and below the fill area
  bool visible = false, cancelEnabled = false;
};

class WatchedWindow : public QtCopyProgressWindow {
 public:
  using QtCopyProgressWindow::QtCopyProgressWindow;
  std::vector<Shown> progress;  // after each block
  QString caption;
  std::function<void(ui::ResourceDialog&)> onProgress;

  void Update(const CCopyProgressDlg& dlg, Change what) override {
    QtCopyProgressWindow::Update(dlg, what);
    ui::ResourceDialog& d = *Dialog();
    if (what == Change::kDialog) caption = d.windowTitle();
    if (what != Change::kProgress) return;
    const QImage image = d.grab().toImage();
    const RECT frame = dlg.GaugeFrame();
    const QColor fill = d.palette().color(QPalette::Highlight);
    Shown s{Label(d, res::IDC_PROGRESS_FILE), Label(d, res::IDC_PROGRESS_DONE), Label(d, res::IDC_PROGRESS_TOTAL)};
    const int x = (frame.left + frame.right) / 2;
    s.innerRows = frame.bottom - frame.top - 2;
    for (int y = frame.top + 1; y < frame.bottom - 1; ++y) s.filledRows += image.pixelColor(x, y) == fill;
    s.frameDrawn = image.pixelColor(x, frame.top) == QColor(Qt::black) &&
                   image.pixelColor(x, frame.bottom - 1) == QColor(Qt::black);
    s.visible = d.isVisible();
    s.cancelEnabled = d.Control<QPushButton>(res::IDC_CANCEL)->isEnabled();
    progress.push_back(s);
    if (onProgress) onProgress(d);
  }
};

class FileOpsProgressTest : public FileOpsFixture {
 protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    app_.Active = true;  // the dialog is shown at once
  }
  // The emulator pacing its line at `speed` bit/s, the link at the same speed.
  void ConnectAt(unsigned speed) {
    emulator_ =
        std::make_unique<vdtest::Emulator>(palmtop_.path(), std::vector<std::string>{"--baud", std::to_string(speed)});
    link_->SetPort(MakePortAndSpeed(1, speed));
    link_->Connect();
    ASSERT_TRUE(link_->IsConnected());
    Reread();
  }
  // The program's main frame as the main window, the link's owner and the parent of the
  // progress window: the frame takes no input while the link runs, the window does.
  void UseMainFrame() {
    frame_ = std::make_unique<ui::MainFrame>();
    frame_->show();
    app_.MainWindow = frame_->Handle();
    view_.reset();
    link_ = std::make_unique<CHPLink>(frame_->Handle());
    g_pHPLink = link_.get();
    view_ = std::make_unique<TestView>(app_, frame_->Handle(), *link_, dialogs_, cache_.path().string());
    window_.SetParent(frame_.get());
  }
  int RunBatch(Side source, const std::vector<std::string>& names) {
    EXPECT_TRUE(view_->Select(source, names));
    CCopyProgressDlg dlg(*view_, &window_, op_);
    dlg.Fill(view_->Selected(source), source, false);
    return dlg.Run();
  }
  FileOpContext op_;
  ui::QtEventHost host_;
  ScopedEventHost hostInstalled_{host_};
  std::unique_ptr<ui::MainFrame> frame_;
  WatchedWindow window_;
};

TEST_F(FileOpsProgressTest, TextsAndGaugeFollowEachBlockOfATransfer) {
  const std::string bytes(2600, 'v');
  WriteText(pc_ / "DATA.BIN", bytes);
  ConnectAt(9600);
  const std::string shots = vdtest::BuildDir() + "/screenshots";
  QDir().mkpath(QString::fromStdString(shots));
  window_.onProgress = [&](ui::ResourceDialog& d) {
    if (window_.progress.size() == 4) d.grab().save(QString::fromStdString(shots + "/copy_progress.png"));
  };

  EXPECT_EQ(RunBatch(Side::Pc, {"DATA.BIN"}), CCopyProgressDlg::kFinished);

  EXPECT_EQ(ReadText(palmtop_ / "DATA.BIN"), bytes);
  EXPECT_EQ(window_.caption.toStdString(), "Copy files to HP");
  // "Total" before the file, the start of the file, then one change per 1024-byte block;
  // the gauge fills from the bottom in proportion to the file's bytes moved.
  struct Step {
    const char* total;
    int fileBytes;
  };
  const Step steps[] = {{"0", 0}, {"0", 0}, {"1024", 1024}, {"2048", 2048}, {"2600", 2600}};
  ASSERT_EQ(window_.progress.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Shown& s = window_.progress[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(s.file.toStdString(), "DATA.BIN");
    EXPECT_EQ(s.done.toStdString(), "1 of 1 file(s)");
    EXPECT_EQ(s.total.toStdString(), steps[i].total);
    EXPECT_TRUE(s.visible);
    EXPECT_TRUE(s.cancelEnabled);
    EXPECT_TRUE(s.frameDrawn);
    EXPECT_GT(s.innerRows, 8);
    EXPECT_EQ(s.filledRows, s.innerRows * steps[i].fileBytes / 2600);
  }
  EXPECT_EQ(window_.Dialog(), nullptr);  // destroyed when the batch ended
}

// Cancel clicked by the user while the link waits for the palmtop: the click reaches the
// window through the event loop the link pumps, while the main frame takes no input, and
// the file stops after that block.
TEST_F(FileOpsProgressTest, CancelClickedDuringATransferStopsItAfterTheCurrentBlock) {
  UseMainFrame();
  WriteText(palmtop_ / "FOUR.BIN", std::string(4096, 'f'));
  WriteText(palmtop_ / "NEXT.TXT", "next");
  ConnectAt(9600);
  bool clicked = false, stayedAfterClick = false, cancelDisabled = false, frameBlocked = false;
  int totalAtClick = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    ui::ResourceDialog* d = window_.Dialog();
    if (clicked || !d || !d->isVisible() || Label(*d, res::IDC_PROGRESS_TOTAL).toInt() <= 0) return;
    clicked = true;
    frameBlocked = !frame_->InputAllowed();
    totalAtClick = Label(*d, res::IDC_PROGRESS_TOTAL).toInt();
    QTest::mouseClick(d->Control<QPushButton>(res::IDC_CANCEL), Qt::LeftButton);
    stayedAfterClick = d->isVisible();
    cancelDisabled = !d->Control<QPushButton>(res::IDC_CANCEL)->isEnabled();
  });
  poll.start(5);

  EXPECT_EQ(RunBatch(Side::Palmtop, {"FOUR.BIN", "NEXT.TXT"}), CCopyProgressDlg::kCancelled);

  EXPECT_TRUE(clicked);
  EXPECT_TRUE(frameBlocked);
  EXPECT_TRUE(stayedAfterClick);
  EXPECT_TRUE(cancelDisabled);
  // At most the block under way at the click followed it.
  ASSERT_GE(window_.progress.size(), 2u);
  const int last = window_.progress.back().total.toInt();
  EXPECT_GE(last, totalAtClick);
  EXPECT_LE(last, totalAtClick + 1024);
  EXPECT_LT(last, 4096);
  EXPECT_FALSE(window_.progress.back().cancelEnabled);
  // Neither the partial file nor the next one arrived.
  EXPECT_TRUE(fs::is_empty(pc_.path()));
  EXPECT_EQ(window_.Dialog(), nullptr);
}

// Escape and the window's close button cancel like the Cancel button; the window stays
// until the loop ends.
TEST_F(FileOpsProgressTest, EscapeAndClosingTheWindowCancel) {
  WriteText(palmtop_ / "BIG.BIN", std::string(60000, 'b'));
  Connect();  // unpaced, 2048-byte blocks
  const std::vector<std::pair<const char*, std::function<void(ui::ResourceDialog&)>>> ways = {
      {"Escape", [](ui::ResourceDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"close", [](ui::ResourceDialog& d) { d.close(); }},
  };
  for (const auto& [name, cancel] : ways) {
    SCOPED_TRACE(name);
    window_.progress.clear();
    bool stayed = false;
    window_.onProgress = [&](ui::ResourceDialog& d) {
      if (window_.progress.size() != 2) return;
      cancel(d);
      stayed = d.isVisible();
    };
    EXPECT_EQ(RunBatch(Side::Palmtop, {"BIG.BIN"}), CCopyProgressDlg::kCancelled);
    EXPECT_TRUE(stayed);
    EXPECT_LT(window_.progress.back().total.toInt(), 60000);
    EXPECT_FALSE(fs::exists(pc_ / "BIG.BIN"));
  }
}

}  // namespace
}  // namespace vd::test
