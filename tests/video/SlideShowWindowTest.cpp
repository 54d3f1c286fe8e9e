// The slide-show window over real picture files: the first entry shows, keys
// step and end the show, the interval survives in [SnapForm], the mouse
// steps through the 100-ms timer, and the scratch view is held meanwhile.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "MervaloTest.h"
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
  QStringList list;
  TSnap_Form snap;
};

TEST_F(SlideShowWindow, KeysStepAndEndTheShowAndTheIntervalIsKept) {
  std::vector<int> widths;
  bool refused = false;
  QTimer::singleShot(30, [&] {
    widths.push_back(ShownWidth());
    refused = !snap.Borrow("another command");
    QTest::keyClick(&snap, Qt::Key_Return);  // starts the show: the second entry
    widths.push_back(ShownWidth());
    QTest::keyClick(&snap, Qt::Key_3);
    QTest::keyClick(&snap, Qt::Key_Right);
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
    QTest::keyClick(&snap, Qt::Key_Return);
    widths.push_back(ShownWidth());
    QWidget* vp = snap.ImageEnView1->viewport();
    QTest::mousePress(vp, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(vp, Qt::RightButton, {}, QPoint(10, 10));
    widths.push_back(ShownWidth());  // not yet: the timer turns it into a key
    // The show's own timer and the mouse timer are held: fire the mouse one.
    for (vcl::TTimer* t : snap.findChildren<vcl::TTimer*>())
      if (t->Interval() == 100 && t->Enabled()) t->Fire();
    widths.push_back(ShownWidth());
    QTest::keyClick(&snap, Qt::Key_Escape);
  });
  QTimer::singleShot(8000, [&] { snap.close(); });
  ASSERT_TRUE(snap.RunSlideShow(list, nullptr));
  EXPECT_EQ(widths, (std::vector<int>{40, 40, 30}));
}

}  // namespace
