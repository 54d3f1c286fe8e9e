// The panorama window driven as a user would: two pictures from files, the
// marked areas, the search, the arrows, edge mode and the hand-over.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <random>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "print/Panorama_Unit.h"

namespace {

class PanoramaWindow : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    // A noisy gradient cut into two overlapping halves; the right one 9 rows lower.
    TIEBitmap scene(700, 400, ie24RGB);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> noise(0, 60);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 700; ++x) *scene.PPixels_ie24RGB(x, y) = TRGB{uint8_t(noise(rng)), uint8_t(y / 2), uint8_t(x / 3)};
    leftFile = save(scene.Copy(QRect(0, 0, 420, 380)), "left.png");
    rightFile = save(scene.Copy(QRect(300, 9, 400, 380)), "right.png");
    form = std::make_unique<TPanorama_Form>();
    TPanoramaTarget t;
    t.SelectionPaths = [this] { return selection; };
    t.SetPanoramaDir = [this](const QString& d) { dir = d; };
    t.MakeDocument = [this](const QString& name, const TIEBitmap& pic) { made.push_back({name, pic}); };
    form->SetTarget(std::move(t));
  }
  QString save(TIEBitmap b, const char* name) {
    const QString path = TempPath(QString::fromLatin1(name));
    TImageEnIO io(&b);
    EXPECT_TRUE(io.SaveToFile(path));
    return path;
  }
  void join() {
    form->JoinPictures();
    QTRY_VERIFY_WITH_TIMEOUT(!form->Searching(), 20000);
    QCoreApplication::processEvents();  // the finished search reports through the event loop
  }
  QString leftFile, rightFile, dir;
  QStringList selection;
  std::vector<std::pair<QString, TIEBitmap>> made;
  std::unique_ptr<TPanorama_Form> form;
};

TEST_F(PanoramaWindow, TheBrowsersPicturesAreJoinedAtTheirMatchAndHandedOver) {
  selection = {leftFile, rightFile, TempPath("third.png")};  // a third path is not read
  form->FormActivate();
  EXPECT_EQ(form->linkes_bild->IEBitmap().Width(), 420);
  EXPECT_EQ(form->rechtes_bild->IEBitmap().Width(), 400);
  EXPECT_TRUE(dir.endsWith('/'));
  EXPECT_EQ(form->Left_Label->Caption(), "li: 0,0");
  EXPECT_FALSE(form->Join_Button->isEnabled());

  // Marking the left area proposes the right one: 5 pixels larger, as far
  // from the left edge as the left area is from the right edge.
  form->SetLeftArea(QRect(330, 100, 80, 150));
  EXPECT_EQ(form->Left_Label->Caption(), "li : 330/100, 80,150");
  EXPECT_EQ(form->RightArea(), QRect(10, 100, 85, 155));
  EXPECT_TRUE(form->Join_Button->isEnabled());
  // The match lies at (30, 91) in the right picture: a larger area holds it.
  form->SetRightArea(QRect(0, 60, 150, 250));
  EXPECT_EQ(form->Right_Label->Caption(), "re : 0/60, 150,250");
  join();
  EXPECT_EQ(form->BestOffset(), QPoint(30, 31));
  EXPECT_EQ(form->Diff_Label->Caption(), "DiffValue: 0.0 nicht optimal !");  // the same pixels
  const int seam = 330 + 40;
  EXPECT_EQ(form->Result().Width(), seam + 400 - (30 + 40));
  EXPECT_EQ(form->Result().Height(), 389);  // the right picture starts 9 rows lower
  EXPECT_EQ(form->StatusBar1->PanelText(2), "Image Size: 389 x 700");
  EXPECT_TRUE(form->Accept_Button->isEnabled());

  // The arrows move the right picture and rebuild without a new search.
  form->ArrowClick(-1, 0, false);
  EXPECT_EQ(form->BestOffset(), QPoint(31, 31));
  EXPECT_EQ(form->Result().Width(), 699);
  form->ArrowClick(0, 1, true);
  EXPECT_EQ(form->BestOffset(), QPoint(31, 30));
  EXPECT_EQ(form->EdgeOffset(), QPoint(-1, 5));

  form->Accept_ButtonClick();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].first, "Panorama0");
  EXPECT_EQ(made[0].second.Width(), 699);
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(PanoramaWindow, EdgeModeAndItsArrowsAndTheSecondPanoramaIsPanorama1) {
  ASSERT_TRUE(form->LoadPicture(true, leftFile));
  ASSERT_TRUE(form->LoadPicture(false, rightFile));
  form->Edge_CheckBox->SetChecked(true);
  form->Edge_CheckBoxClick();
  EXPECT_TRUE(form->Join_Button->isEnabled());
  form->JoinPictures();
  EXPECT_EQ(form->Result().Width(), 820);
  EXPECT_EQ(form->Result().Height(), 380);
  struct Step {
    int dx, dy;
    bool shift;
    QPoint edge;
    int width, height;
  } steps[] = {
      {0, -1, false, {0, -1}, 820, 381},
      {0, -1, true, {0, -6}, 820, 386},
      {0, 1, true, {0, -1}, 820, 381},
      {0, 1, false, {0, 0}, 820, 380},
      {0, 1, false, {0, 1}, 820, 381},
      {1, 0, false, {1, 1}, 821, 381},
      {-1, 0, true, {-4, 1}, 816, 381},
  };
  for (const Step& s : steps) {
    form->ArrowClick(s.dx, s.dy, s.shift);
    EXPECT_EQ(form->EdgeOffset(), s.edge);
    EXPECT_EQ(form->Result().Width(), s.width);
    EXPECT_EQ(form->Result().Height(), s.height);
  }
  form->Accept_ButtonClick();
  ASSERT_TRUE(form->LoadPicture(true, leftFile));
  ASSERT_TRUE(form->LoadPicture(false, rightFile));
  form->JoinPictures();
  form->Accept_ButtonClick();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1].first, "Panorama1");
}

TEST_F(PanoramaWindow, MissingAreasAndBadFilesAreToldAndNothingIsJoined) {
  ASSERT_TRUE(form->LoadPicture(true, leftFile));
  ASSERT_TRUE(form->LoadPicture(false, rightFile));
  Dialogs().Answer(vcl::mrOk);
  form->JoinPictures();
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_EQ(Dialogs().Texts()[0], "Markierung fehlt oder li Bereich1 > re Bereich !");
  EXPECT_EQ(Dialogs().Requests()[0].caption, "Parameter ungültig");
  EXPECT_FALSE(form->Searching());
  EXPECT_TRUE(form->Result().IsEmpty());

  // A file that is no picture: its name and the reason, and the window keeps its size.
  const QString bad = TempPath("broken.png");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  f.close();
  const QSize before = form->size();
  Dialogs().Answer(vcl::mrOk);
  EXPECT_FALSE(form->LoadPicture(false, bad));
  ASSERT_EQ(Dialogs().Texts().size(), 2);
  EXPECT_TRUE(Dialogs().Texts()[1].startsWith("broken.png: "));
  EXPECT_EQ(form->size(), before);
  EXPECT_EQ(form->rechtes_bild->IEBitmap().Width(), 400);  // the picture before stays
}

}  // namespace
