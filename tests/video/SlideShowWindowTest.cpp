// The slide-show window over real picture files: the first entry shows, keys
// step and end the show, the interval survives in [SnapForm], the mouse
// steps through the 100-ms timer, and the scratch view is held meanwhile.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "MervaloTest.h"
#include "video/FfmpegClips.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/IniFiles.h"
#include "vcl/Timers.h"
#include "video/SlideShow.h"

namespace {

class SlideShowWindow : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    vcl::testing::HoldTimers(true);
    TSnap_Form::AssertOnRefusal = false;
    for (int i = 0; i < 3; ++i) {
      TIEBitmap b(30 + i * 10, 20);
      b.Fill(TRGB{uint8_t(40 * i), 100, 200});
      const QString path = TempPath(QStringLiteral("pic%1.png").arg(i));
      TImageEnIO io(&b);
      ASSERT_TRUE(io.SaveToFile(path));
      list << path;
    }
    Dialogs().Answer(vcl::mrOk);  // the help hint of the first showing
  }
  void TearDown() override {
    TSnap_Form::AssertOnRefusal = true;
    vcl::testing::HoldTimers(false);
    MervaloTest::TearDown();
  }
  int ShownWidth() const { return snap.ImageEnView1->IEBitmap().Width(); }
  // A key and the 500-ms rest after it.
  void Press(Qt::Key key) {
    QTest::keyClick(&snap, key);
    if (snap.KeyPause_Timer->Enabled()) snap.KeyPause_Timer->Fire();
  }
  QStringList list;
  TSnap_Form snap;
};

TEST_F(SlideShowWindow, KeysStepAndEndTheShowAndTheIntervalIsKept) {
  std::vector<int> widths;
  bool refused = false;
  QTimer::singleShot(30, [&] {
    widths.push_back(ShownWidth());
    refused = !snap.Borrow("another command");
    Press(Qt::Key_Return);  // starts the show: the second entry
    widths.push_back(ShownWidth());
    Press(Qt::Key_3);
    Press(Qt::Key_Right);
    widths.push_back(ShownWidth());
    snap.snap_Timer1->Fire();  // the interval's step at the end: the show rests
    widths.push_back(ShownWidth());
    QTest::keyClick(&snap, Qt::Key_Escape);
  });
  QTimer::singleShot(8000, [&] { snap.close(); });
  ASSERT_TRUE(snap.RunSlideShow(list, nullptr));
  EXPECT_EQ(widths, (std::vector<int>{30, 40, 50, 50}));
  EXPECT_TRUE(refused) << "the scratch view was lent during the show";
  EXPECT_FALSE(snap.isVisible());
  EXPECT_EQ(ShownWidth(), 1) << "the view was not given back";
  vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
  EXPECT_EQ(ini.ReadInteger("SnapForm", "TimerInt", 0), 3000);
}

TEST_F(SlideShowWindow, MouseButtonsStepThroughTheTimer) {
  std::vector<int> widths;
  QTimer::singleShot(30, [&] {
    Press(Qt::Key_Return);
    widths.push_back(ShownWidth());
    QWidget* vp = snap.ImageEnView1->viewport();
    QTest::mousePress(vp, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(vp, Qt::RightButton, {}, QPoint(10, 10));
    widths.push_back(ShownWidth());  // not yet: the timer turns it into a key
    // The show's own timer and the mouse timer are held: fire the mouse one.
    for (vcl::TTimer* t : snap.findChildren<vcl::TTimer*>())
      if (t->Interval() == 100 && t->Enabled()) t->Fire();
    snap.KeyPause_Timer->Fire();
    widths.push_back(ShownWidth());
    QTest::keyClick(&snap, Qt::Key_Escape);
  });
  QTimer::singleShot(8000, [&] { snap.close(); });
  ASSERT_TRUE(snap.RunSlideShow(list, nullptr));
  EXPECT_EQ(widths, (std::vector<int>{40, 40, 30}));
}

TEST_F(SlideShowWindow, KeysDuringTheRestWaitTheirTurnAndTheLastKeyIsShown) {
  std::vector<int> widths;
  QString label4, staticBefore, staticAfter;
  bool staticShown = true, pausing = false, staticWithNames = false;
  QTimer::singleShot(30, [&] {
    QTest::keyClick(&snap, Qt::Key_Return);  // the second entry; the rest begins
    pausing = snap.KeyPause_Timer->Enabled();
    QTest::keyClick(&snap, Qt::Key_Right);   // waits for the rest to end
    widths.push_back(ShownWidth());
    label4 = snap.Label4->text();
    staticBefore = snap.StaticText1->text();
    snap.KeyPause_Timer->Fire();             // Return's rest ends: Right runs
    widths.push_back(ShownWidth());
    snap.KeyPause_Timer->Fire();
    staticAfter = snap.StaticText1->text();
    staticShown = snap.StaticText1->isVisible();
    Press(Qt::Key_N);  // names on: the code stays in view
    staticWithNames = snap.StaticText1->isVisible();
    Press(Qt::Key_Escape);
  });
  QTimer::singleShot(8000, [&] { snap.close(); });
  ASSERT_TRUE(snap.RunSlideShow(list, nullptr));
  EXPECT_TRUE(pausing);
  EXPECT_EQ(widths, (std::vector<int>{40, 50}));
  EXPECT_TRUE(staticWithNames);
  EXPECT_EQ(label4.left(3), "13-") << label4.toStdString();
  EXPECT_EQ(staticBefore, "") << "the code came before the rest ended";
  EXPECT_EQ(staticAfter, "39");
  EXPECT_FALSE(staticShown) << "the code is shown only with the names";
  EXPECT_FALSE(snap.KeyPause_Timer->Enabled());
}

TEST_F(SlideShowWindow, KeyKOpensTheCopyWindowOnTheShownEntry) {
  QStringList copied;
  snap.OnCopy = [&](const QString& path) {
    copied << path;
    EXPECT_FALSE(snap.snap_Timer1->Enabled()) << "the show went on under the copy window";
  };
  QTimer::singleShot(30, [&] {
    Press(Qt::Key_Return);
    Press(Qt::Key_K);
    Press(Qt::Key_Escape);
  });
  QTimer::singleShot(8000, [&] { snap.close(); });
  ASSERT_TRUE(snap.RunSlideShow(list, nullptr));
  EXPECT_EQ(copied, QStringList{list[1]});
  EXPECT_EQ(snap.slide_show_name, list[1]);
}

TEST_F(SlideShowWindow, AVideoEntryPlaysWithItsPositionAndLeavesItsFirstFrame) {
  if (!mvtest::HasFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  qputenv("SDL_AUDIODRIVER", "dummy");
  // Red, then blue: the view keeps the red first frame.
  const QString clip = TempPath("clip.mp4");
  mvtest::MakeClip({"-f", "lavfi", "-i", "color=c=red:s=64x48:r=10:d=0.5", "-f", "lavfi", "-i",
                    "color=c=blue:s=64x48:r=10:d=0.5", "-filter_complex", "[0][1]concat=n=2:v=1", "-pix_fmt", "yuv420p",
                    clip});
  list = QStringList{list[0], clip};
  int maxProgress = 0, progressMax = 0;
  bool panelShown = false, panelGone = false;
  QSize shown;
  TRGB pixel{};
  QTimer::singleShot(30, [&] {
    Press(Qt::Key_Return);  // the video entry
    panelShown = snap.Panel1->isVisible();
    progressMax = snap.ProgressBar1->maximum();
    QElapsedTimer clock;
    clock.start();
    while (snap.Panel1->isVisible() && clock.elapsed() < 10000) {
      mvtest::ProcessEvents(5);
      maxProgress = std::max(maxProgress, snap.ProgressBar1->value());
    }
    panelGone = !snap.Panel1->isVisible();
    shown = QSize(snap.ImageEnView1->IEBitmap().Width(), snap.ImageEnView1->IEBitmap().Height());
    pixel = snap.ImageEnView1->IEBitmap().Pixel(30, 20);
    Press(Qt::Key_Escape);
  });
  QTimer::singleShot(15000, [&] { snap.close(); });
  ASSERT_TRUE(snap.RunSlideShow(list, nullptr));
  EXPECT_TRUE(panelShown);
  EXPECT_EQ(progressMax, 100);
  EXPECT_GT(maxProgress, 0) << "the bar did not follow the video";
  EXPECT_TRUE(panelGone) << "the video did not end";
  EXPECT_EQ(shown, QSize(64, 48)) << "the first frame is not in the view";
  EXPECT_GT(pixel.r, 200);
  EXPECT_LT(pixel.b, 60);
}

}  // namespace
