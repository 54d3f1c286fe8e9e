// The picture frame dialog: the frames of the program folder, around and
// inside the picture, the opacity, a frame that cannot be read, an empty
// folder, and the merged result as the action layer over the moved picture.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>

#include "TextDialogTest.h"
#include "imagepack/view/TImageEnMView.h"
#include "text/PictureFrame_Unit.h"

namespace {

// Makes frame pictures in the program folder and takes the frame dialog through choosing, placing,
// fading and applying. User registers what is done inside the dialog, and Open then starts the
// command, so User comes first. The value returned from the User function says whether the result
// is applied: the test returning true finds the frame in the document afterwards.
class PictureFrameDialog : public mvtest::TextDialogTest<TPictureFrame_Form> {
protected:
  // Writes n readable frames, red with a clear middle and a border 8 pixels wide on a 60 x 40
  // picture. The unreadable file's name starts with z, so it sorts behind them: after one good
  // frame it has index 1.
  void Frames(int n, bool broken = false) {
    QDir().mkpath(ProgramDir() + "Frames");
    for (int i = 0; i < n; ++i) {
      QImage frame(60, 40, QImage::Format_ARGB32);
      frame.fill(QColor(200, 50, 50));
      for (int y = 8; y < 32; ++y)
        for (int x = 8; x < 52; ++x) frame.setPixelColor(x, y, Qt::transparent);
      ASSERT_TRUE(frame.save(ProgramDir() + QStringLiteral("Frames/frame%1.png").arg(i)));
    }
    if (broken) {
      QFile f(ProgramDir() + "Frames/zbroken.png");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("not a picture");
    }
  }
  void Open() { form->RunOpener("Frame2_ToolButtonClick", form->findChild<QObject*>("Frame2_AdvGlowButton")); }
};

TEST_F(PictureFrameDialog, AroundThePictureTheFrameReachesAHundredPixelsBeyond) {
  Frames(2);
  TMDIChild* doc = NewDoc(1000, 800, TRGB{1, 2, 3});
  User(
      [](TPictureFrame_Form& f) {
        EXPECT_EQ(f.ImageEnMView1->ImageCount(), 2);
        EXPECT_FALSE(f.OK_AdvGlowButton->isEnabled());
        EXPECT_TRUE(f.ChooseFrame(0));
        EXPECT_TRUE(f.OK_AdvGlowButton->isEnabled());
        const TIELayer& l = f.ImageEnView1->LayerList()[1];
        // The frame reaches 100 pixels beyond each side: 1000 + 200 by 800 + 200, starting at
        // -100.
        EXPECT_EQ(QRect(l.PosX, l.PosY, l.Width, l.Height), QRect(-100, -100, 1200, 1000));
        f.SetOpacity(50);
        // Per cent are turned into 0 to 255 with the fraction cut off: 50 gives 127.5 and so 127.
        EXPECT_EQ(f.ImageEnView1->LayerList()[1].Transparency, 127);
        f.SetOpacity(100);
        EXPECT_EQ(f.ImageEnView1->LayerList()[1].Transparency, 255);
        // Inside: stretched to the picture at its place.
        f.FrameInOut_RadioGroup->SetItemIndex(0);
        // The frame is chosen again after the switch, so that it is placed by the new setting.
        f.ChooseFrame(0);
        const TIELayer& in = f.ImageEnView1->LayerList()[1];
        EXPECT_EQ(QRect(in.PosX, in.PosY, in.Width, in.Height), QRect(0, 0, 1000, 800));
        f.FrameInOut_RadioGroup->SetItemIndex(1);
        // Back to around the picture and on to the second frame; this last choice is the one
        // applied to the document.
        f.ChooseFrame(1);
        return true;
      },
      true);
  Open();
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& below = doc->Layers()[0];
  const TIELayer& frame = doc->Layers()[1];
  // The frame started at -100, so the whole is moved by 100: the frame comes to (0, 0) and the
  // picture to (100, 100).
  EXPECT_EQ(QPoint(below.PosX, below.PosY), QPoint(100, 100));
  EXPECT_EQ(QPoint(frame.PosX, frame.PosY), QPoint(0, 0));
  EXPECT_EQ(QSize(frame.Bitmap().Width(), frame.Bitmap().Height()), QSize(1200, 1000));
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Bild Rahmen");
}

TEST_F(PictureFrameDialog, AnEmptyFolderKeepsApplyOffAndABrokenFrameSaysSo) {
  NewDoc(200, 100);
  User([](TPictureFrame_Form& f) {
    EXPECT_EQ(f.ImageEnMView1->ImageCount(), 0);
    EXPECT_FALSE(f.OK_AdvGlowButton->isEnabled());
    return false;
  });
  Open();
  Frames(1, true);
  int asked = 0;
  User([&](TPictureFrame_Form& f) {
    // The unreadable file is counted too; it is found out when it is chosen.
    EXPECT_EQ(f.ImageEnMView1->ImageCount(), 2);
    Dialogs().Answer(vcl::mrOk);
    // Counted just before the choice, so that earlier dialogs do not matter and exactly one new
    // message is asked for.
    asked = int(Dialogs().Requests().size());
    EXPECT_FALSE(f.ChooseFrame(1));
    EXPECT_EQ(int(Dialogs().Requests().size()), asked + 1);
    // The picture alone is left, without an empty frame layer, and apply stays off.
    EXPECT_EQ(f.ImageEnView1->LayerList().LayersCount(), 1);
    EXPECT_FALSE(f.OK_AdvGlowButton->isEnabled());
    return false;
  });
  Open();
}

}  // namespace
