// The video player from the main window: its menu item runs it on a clip
// made by ffmpeg, the speed slider's label, and "Capture" making the
// document "VideoCapture0" of the frame shown.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <thread>

#include "app/ActionLayerWindowTest.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "video/Player_Unit.h"

namespace {

// Encodes a three-second grey clip, then drives the player from inside nested dialog handlers.
// Triggering the menu item reaches the outer handler with the player; that one installs a second
// handler, which answers the file dialog with the clip. Values noted in the handlers are checked
// after the trigger returns.
class VideoPlayerCommand : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // SDL's dummy driver needs no sound device; the variable stays set for the whole process.
    qputenv("SDL_AUDIODRIVER", "dummy");
    clip_ = TempPath("grey.mkv");
    QProcess ff;
    ff.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x808080:s=96x64:r=25:d=3", "-c:v", "mjpeg",
                        clip_});
    // A missing ffmpeg also ends here, since waitForFinished returns false when the program never
    // started.
    if (!ff.waitForFinished(60000) || ff.exitCode() != 0) GTEST_SKIP() << "ffmpeg could not make the clip";
  }
  QString clip_;
};

TEST_F(VideoPlayerCommand, MenuItemPlaysAndCaptureMakesADocument) {
  QAction* item = form->findChild<QAction*>("Videosanzeigen1");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  bool shown = false;
  QString speedText;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* p = dynamic_cast<TfrmPlayer*>(rq.dialog);
    if (!p) return vcl::TDialogAnswer{vcl::mrOk};
    shown = true;
    Dialogs().Handle([&](const vcl::TDialogRequest& open) {
      vcl::TDialogAnswer a;
      // Only a file-open request is accepted; other kinds are cancelled.
      a.result = open.kind == vcl::TDialogRequest::OpenFile ? vcl::mrOk : vcl::mrCancel;
      a.value = clip_;
      return a;
    });
    p->show();  // the first activation asks for the file and plays it
    // Frames arrive while events are processed, so the loop polls for up to 10 s; on a timeout the
    // frame stays null.
    QElapsedTimer t;
    t.start();
    QImage frame;
    int64_t pts = 0;
    while (!p->Engine().CurrentFrame(frame, pts) && t.elapsed() < 10000) mvtest::ProcessEvents(5);
    EXPECT_FALSE(frame.isNull()) << "no frame shown";
    EXPECT_EQ(p->windowTitle(), "VideoPlayer");
    p->tbSpeed->setValue(100);
    speedText = p->lblSpeed->text();
    p->btnCapture->click();
    return vcl::TDialogAnswer{p->result()};
  });
  item->trigger();
  mvtest::ProcessEvents(0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(speedText, "Playback Speed 250%");
  // Fatal, because the lines below dereference ActiveChild.
  ASSERT_TRUE(ActiveChild);
  EXPECT_TRUE(ActiveChild->Caption().contains("VideoCapture0")) << ActiveChild->Caption().toStdString();
  EXPECT_EQ(ActiveChild->Layers()[0].Bitmap().Width(), 96);
  const TRGB c = ActiveChild->Layers()[0].Bitmap().Pixel(40, 30);
  // The clip's 0x80 is 128; the margin of 6 allows for lossy MJPEG and colour conversion.
  EXPECT_NEAR(c.r, 128, 6);
  EXPECT_NEAR(c.g, 128, 6);
}

}  // namespace
